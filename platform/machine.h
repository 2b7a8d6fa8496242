#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_store.h"
#include "platform/graphics_screen.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "platform/workers.h"

namespace kora {

// Everything of the PC that the program uses: the text screen it writes to,
// the graphics screen for maps, the keyboard and tone, the clock, the
// printer and the drives. A front end builds one and hands it to the
// program.
struct Machine {
  Screen screen;
  GraphicsScreen graphics;
  Console* console = nullptr;
  Clock* clock = nullptr;
  Printer* printer = nullptr;
  FileStore files;
  // Threads for long computations; none: the program's own thread only.
  Workers* workers = nullptr;
  // Whether the colour graphics screen for maps can be shown.
  bool graphicsAvailable = true;
  // Counts tones sounded, for traces and tests.
  int beeps = 0;

  // Where text output goes: the graphics screen's text cells while it is
  // shown, otherwise the text screen.
  TextCells& text() {
    return graphics.shown() ? static_cast<TextCells&>(graphics) : screen;
  }
};

}  // namespace kora
