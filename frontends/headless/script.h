#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace kora {

// Turns a key script into keys: every character is one key press (UTF-8,
// turned into CP437); a line break (LF, CR LF or CR) is RETURN; {RET},
// {ESC}, {BS}, {F1}..{F10}, {UP}, {DOWN}, {LEFT}, {RIGHT}, {HOME}, {END},
// {PGUP}, {PGDN}, {INS}, {DEL}, {CTRL-C} name keys; {{ is a literal "{".
// Returns nothing when a "{...}" names no key; `error` then says which.
std::optional<std::vector<Key>> parseScript(std::string_view text, std::string* error = nullptr);

// One key in the same notation, so that parseScript gives the key back:
// RETURN as a line break, "{" as "{{", the named keys in braces, every
// other character key in UTF-8 (codes below 32 as their CP437 shapes).
// Empty for a key the notation has no name for.
std::string scriptForKey(const Key& key);

}  // namespace kora
