// The terminal's key decoder, fed what a terminal may send: characters
// (escape sequences, replies to queries, mouse reports), the library's key
// codes, and pauses. Every key it gives is one the program can take.
#include "frontends/terminal/terminal_keys.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kora::KeyDecoder decoder;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (b == 0xff) {
      decoder.idle();
    } else if (b == 0xfe && i + 1 < size) {
      decoder.keyCode(0x100 + data[++i]);  // the library's KEY_ codes
    } else if (b >= 0xc0 && i + 1 < size) {
      decoder.character(
          static_cast<char32_t>(0x80 + ((b & 0x3f) << 6 | (data[++i] & 0x3f))));
    } else {
      decoder.character(b);
    }
    while (auto event = decoder.next()) {
      const kora::Key& key = event->key;
      if (event->kind == kora::TerminalEvent::Kind::Pressed &&
          (key.empty() || key.size() > 2 || (key.size() == 2 && key[0] != '\0'))) {
        __builtin_trap();
      }
    }
  }
  decoder.idle();
  while (decoder.next()) {
  }
  return 0;
}
