/*
 * Repeats a key prompt until a digit fits, trims labels, and words the file prompt and the busy
 * message.
 */
#include "mapping/dialogue_steps.h"

#include "shell/number_form.h"
#include "shell/screen_ops.h"

namespace kora {

int promptDigit(Session& s, std::string_view prompt, int first, int last) {
  for (;;) {
    const Key& key = askKey(s, prompt);
    // key[0] is read only once the length is known to be 1. The arithmetic needs first and last
    // within 0 to 9.
    if (key.size() == 1 && key[0] >= '0' + first && key[0] <= '0' + last) {
      return key[0] - '0';
    }
  }
}

std::string cutLabel(const std::string& typed, std::size_t n) {
  return typed.substr(0, n);
}

std::string filePrompt(int i) {
  return "File #" + numberText(i) + ": press last character of filename extension: ";
}

void showBusy(Session& s, std::string_view text) {
  beepAndClearBottomLine(s);
  print(s, text);
}

}  // namespace kora
