#pragma once

// The frame every fuzz target shares: a reader may refuse its input only by
// raising a numbered error (what the handler in force then reports); any
// other way out -- a crash, a read outside a table, an exception of another
// kind -- is a fault the fuzzer reports.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/numbered_error.h"

namespace kora::fuzz {

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

template <typename Read>
int readRefusingOnlyByNumber(Read read) {
  try {
    read();
  } catch (const NumberedError&) {
    // A refused file: its error number goes to the handler in force.
  }
  return 0;
}

}  // namespace kora::fuzz
