#pragma once

#include <cstdio>
#include <string>

#include "platform/console.h"

namespace kora {

// A console that passes every key read through from another console and
// writes it to a file in the script notation, so that the session can be
// replayed with --script. Each key is written and flushed as it is read,
// so a run ended by Ctrl-C or a lost terminal keeps every key so far.
class KeyRecorder : public Console {
 public:
  // Takes an open file and closes it when destroyed; with none (nullptr)
  // the keys only pass through.
  KeyRecorder(Console& inner, std::FILE* out);
  ~KeyRecorder() override;
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  Key readKey() override;
  void tone() override { inner_.tone(); }
  bool keyWaiting() override { return inner_.keyWaiting(); }

 private:
  Console& inner_;
  std::FILE* out_;
};

}  // namespace kora
