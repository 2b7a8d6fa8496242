#include "frontends/headless/script_console.h"

#include <string>

namespace kora {

ScriptConsole::ScriptConsole(Machine& m, std::deque<Key> keys, std::FILE* trace)
    : machine_(m), keys_(std::move(keys)), trace_(trace) {}

void ScriptConsole::printRows() {
  for (int row = 1; row <= Screen::Rows; ++row) {
    std::string text = machine_.screen.rowUtf8(row);
    text += '\n';
    std::fputs(text.c_str(), trace_);
  }
}

Key ScriptConsole::readKey() {
  if (trace_ != nullptr) {
    std::fprintf(trace_, "@@ screen %d beeps=%d\n", ++screens_, machine_.beeps);
    printRows();
  }
  if (keys_.empty()) {
    throw ScriptExhausted{};
  }
  Key key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void ScriptConsole::finish(bool programEnded) {
  if (trace_ == nullptr) {
    return;
  }
  std::fprintf(trace_, "@@ final beeps=%d\n", machine_.beeps);
  printRows();
  std::fputs(programEnded ? "@@ end: program ended\n" : "@@ end: script exhausted\n",
             trace_);
  std::fflush(trace_);
}

}  // namespace kora
