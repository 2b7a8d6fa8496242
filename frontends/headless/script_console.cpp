/*
 * Feeds a fixed list of keys to the program and reports the screen at each read. readKey() reports
 * first and takes the key afterwards, so the screen at which the keys run out is still traced and
 * saved before ScriptExhausted is thrown.
 */
#include "frontends/headless/script_console.h"

#include <string>

#include "frontends/image/png_image.h"

namespace kora {

ScriptConsole::ScriptConsole(Machine& m, std::deque<Key> keys, std::FILE* trace,
                             std::string pngDir)
    : machine_(m), keys_(std::move(keys)), trace_(trace), pngDir_(std::move(pngDir)) {}

void ScriptConsole::printRows() {
  const bool graphics = machine_.graphics.shown();
  for (int row = 1; row <= Screen::Rows; ++row) {
    std::string text =
        graphics ? machine_.graphics.rowUtf8(row) : machine_.screen.rowUtf8(row);
    text += '\n';
    std::fputs(text.c_str(), trace_);
  }
}

const char* ScriptConsole::graphicsSuffix() const {
  return machine_.graphics.shown() ? " graphics" : "";
}

Key ScriptConsole::readKey() {
  // Counted for text screens too, so image numbers can have gaps: with text, graphics and text
  // again, only screen-2.png is written.
  ++screens_;
  if (trace_ != nullptr) {
    std::fprintf(trace_, "@@ screen %d beeps=%d%s\n", screens_, machine_.beeps,
                 graphicsSuffix());
    printRows();
  }
  if (!pngDir_.empty() && machine_.graphics.shown()) {
    const std::string path = pngDir_ + "/screen-" + std::to_string(screens_) + ".png";
    // A failed image is only reported on stderr; the script goes on.
    if (!writePngFile(path, machine_.graphics)) {
      std::fprintf(stderr, "kora: cannot write %s\n", path.c_str());
    }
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
  std::fprintf(trace_, "@@ final beeps=%d%s\n", machine_.beeps, graphicsSuffix());
  printRows();
  std::fputs(programEnded ? "@@ end: program ended\n" : "@@ end: script exhausted\n",
             trace_);
  // Flushed but not closed: the stream may be one the caller still uses, such as stdout.
  std::fflush(trace_);
}

}  // namespace kora
