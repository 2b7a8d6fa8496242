#pragma once

#include <cstdio>
#include <deque>

#include "platform/console.h"
#include "platform/machine.h"

namespace kora {

// The headless console: keys come from a script; with a trace, the screen
// is printed each time the program is about to read a key.
class ScriptConsole : public Console {
 public:
  ScriptConsole(Machine& m, std::deque<Key> keys, std::FILE* trace);
  Key readKey() override;
  void tone() override {}
  // The closing block: "@@ final ...", the rows and the "@@ end: ..." line.
  void finish(bool programEnded);

 private:
  void printRows();

  Machine& machine_;
  std::deque<Key> keys_;
  std::FILE* trace_;
  int screens_ = 0;
};

}  // namespace kora
