#pragma once

#include <string>
#include <string_view>

#include "shell/session.h"

namespace kora {

// Small steps the overlay dialogues share.

// Reads keys at `prompt` until one is a digit from `first` to `last`.
int promptDigit(Session& s, std::string_view prompt, int first, int last);
// The first `n` characters of a typed label.
std::string cutLabel(const std::string& typed, std::size_t n = 15);
// "File # 1: press last character of filename extension: " for file i.
std::string filePrompt(int i);
// The bottom-line message of a step that is under way.
void showBusy(Session& s, std::string_view text);

}  // namespace kora
