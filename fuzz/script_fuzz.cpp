// The key scripts of --script: any text either becomes keys or is refused
// with a message.
#include <string>

#include "frontends/headless/script.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto keys = kora::parseScript(kora::fuzz::bytesOf(data, size), &error);
  if (keys) {
    for (const kora::Key& key : *keys) {
      // A key is one character, or code 0 and a scan code.
      if (key.empty() || key.size() > 2 || (key.size() == 2 && key[0] != '\0')) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
