#pragma once

#include <string>

namespace kora {

// A key is what one key press yields: its CP437 character, or for keys
// without a character code two characters, code 0 and the PC scan code.
using Key = std::string;

namespace keys {
inline const Key Return = "\r";
inline const Key Backspace = "\b";
inline const Key Escape = "\x1b";
// Ctrl-C, character code 3 as on the PC. The shell's key reading asks
// whether to end the run instead of handing it to the question.
inline const Key CtrlC = "\x03";
inline Key scan(int code) { return Key{'\0', static_cast<char>(code)}; }
inline const Key F1 = scan(59);
inline const Key F2 = scan(60);
inline const Key F10 = scan(68);
inline const Key Up = scan(72);
inline const Key Down = scan(80);
inline const Key Left = scan(75);
inline const Key Right = scan(77);
inline const Key Home = scan(71);
inline const Key End = scan(79);
inline const Key PgUp = scan(73);
inline const Key PgDn = scan(81);
inline const Key Ins = scan(82);
inline const Key Del = scan(83);
}  // namespace keys

}  // namespace kora
