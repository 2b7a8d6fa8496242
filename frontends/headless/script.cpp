/*
 * Translates between script text and keys in both directions, with one name table serving both.
 * Parsing collects plain characters as UTF-8 and converts them in runs, since a character may take
 * several bytes; a line break or named key first flushes the run, which keeps the keys in order.
 * For example, "a{{b{F1}" collects "a{b", flushes three keys and then adds F1.
 */
#include "frontends/headless/script.h"

#include <utility>

#include "platform/cp437.h"

namespace kora {

namespace {

const std::pair<std::string_view, Key> Names[] = {
      {"RET", keys::Return}, {"ESC", keys::Escape}, {"BS", keys::Backspace},
      {"UP", keys::Up},      {"DOWN", keys::Down},  {"LEFT", keys::Left},
      {"RIGHT", keys::Right}, {"HOME", keys::Home}, {"END", keys::End},
      {"PGUP", keys::PgUp},  {"PGDN", keys::PgDn},  {"INS", keys::Ins},
      {"DEL", keys::Del},    {"CTRL-C", keys::CtrlC},
};

std::optional<Key> namedKey(std::string_view name) {
  for (const auto& [n, key] : Names) {
    if (n == name) {
      return key;
    }
  }
  if (name.size() >= 2 && name[0] == 'F') {
    int number = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') {
        return std::nullopt;
      }
      // "F10" goes through 1 to 10 and yields scan code 68; "F0" passes the loop but fails the
      // range check below.
      number = number * 10 + (c - '0');
      if (number > 10) {
        return std::nullopt;  // no such function key, however many digits follow
      }
    }
    if (number >= 1 && number <= 10) {
      return keys::scan(58 + number);
    }
  }
  return std::nullopt;
}

}  // namespace

std::string scriptForKey(const Key& key) {
  // Tested before the table, which also holds Return as RET, so that Return is written as a line
  // break.
  if (key == keys::Return) {
    return "\n";
  }
  if (key == "{") {
    return "{{";
  }
  for (const auto& [name, named] : Names) {
    if (key == named) {
      return "{" + std::string(name) + "}";
    }
  }
  if (key.size() == 2 && key[0] == '\0' && key[1] >= 59 && key[1] <= 68) {
    return "{F" + std::to_string(key[1] - 58) + "}";
  }
  if (key.size() == 1 && key[0] != '\0' && key[0] != '\n') {
    return cp437ToUtf8(key);
  }
  return {};
}

std::optional<std::vector<Key>> parseScript(std::string_view text, std::string* error) {
  std::vector<Key> result;
  std::string plain;  // UTF-8 run waiting to be turned into keys
  auto flush = [&] {
    for (char c : utf8ToCp437(plain)) {
      result.push_back(Key(1, c));
    }
    plain.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      flush();
      // CR LF counts as one line break and gives a single Return.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
      result.push_back(keys::Return);
    } else if (c == '{') {
      if (i + 1 < text.size() && text[i + 1] == '{') {
        plain += '{';
        ++i;
        continue;
      }
      auto close = text.find('}', i);
      std::optional<Key> key;
      if (close != std::string_view::npos) {
        key = namedKey(text.substr(i + 1, close - i - 1));
      }
      // A brace that is never closed ends here too, and the keys parsed so far are dropped.
      if (!key) {
        if (error != nullptr) {
          *error = "unknown key name at offset " + std::to_string(i);
        }
        return std::nullopt;
      }
      flush();
      result.push_back(*key);
      // The loop's own ++i then steps past the closing brace.
      i = close;
    } else {
      plain += c;
    }
  }
  flush();
  return result;
}

}  // namespace kora
