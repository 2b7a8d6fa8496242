#pragma once

#include <cstdio>
#include <deque>
#include <string>

#include "platform/console.h"
#include "platform/machine.h"

namespace kora {

// The headless console: keys come from a script; with a trace, the screen
// is printed each time the program is about to read a key (the graphics
// screen's text cells while it is shown). With an image directory, each
// graphics screen shown at a key read is saved there as screen-N.png, N
// the number of the trace's screen.
class ScriptConsole : public Console {
 public:
  ScriptConsole(Machine& m, std::deque<Key> keys, std::FILE* trace,
                std::string pngDir = {});
  Key readKey() override;
  void tone() override {}
  // The closing block: "@@ final ...", the rows and the "@@ end: ..." line.
  void finish(bool programEnded);

 private:
  void printRows();
  const char* graphicsSuffix() const;

  Machine& machine_;
  std::deque<Key> keys_;
  std::FILE* trace_;
  std::string pngDir_;
  int screens_ = 0;
};

}  // namespace kora
