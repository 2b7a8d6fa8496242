/*
 * Asks the wrapped console for a key, records its script text and returns the key unchanged; a key
 * without script text is returned but not recorded.
 */
#include "frontends/headless/key_recorder.h"

#include "frontends/headless/script.h"

namespace kora {

KeyRecorder::KeyRecorder(Console& inner, std::FILE* out) : inner_(inner), out_(out) {}

KeyRecorder::~KeyRecorder() {
  if (out_ != nullptr) {
    std::fclose(out_);
  }
}

Key KeyRecorder::readKey() {
  Key key = inner_.readKey();
  const std::string text = scriptForKey(key);
  if (out_ != nullptr && !text.empty()) {
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
  }
  return key;
}

}  // namespace kora
