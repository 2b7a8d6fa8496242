#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kora {

// Code page 437 is the program's own character set: every text on the
// screen, in a data file or typed at the keyboard is held as CP437 bytes.

char32_t cp437ToUnicode(std::uint8_t code);
std::optional<std::uint8_t> unicodeToCp437(char32_t ch);

std::string cp437ToUtf8(std::string_view cp437);
// Characters without a CP437 form become "?".
std::string utf8ToCp437(std::string_view utf8);

// Appends the UTF-8 encoding of one code point.
void appendUtf8(std::string& out, char32_t ch);

}  // namespace kora
