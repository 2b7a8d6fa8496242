#pragma once

#include <memory>

#include "platform/console.h"
#include "platform/machine.h"

namespace kora {

class TerminalSession;

// The interactive front end: shows the machine's text screen in the
// terminal (ncurses, UTF-8) and reads the keyboard.
//
//   machine.clock = &realClock;            // first: the console wraps it
//   TerminalConsole console(machine, mono);
//   machine.console = &console;
//   machine.graphicsAvailable = console.colourAvailable();
//   ... run the program; its end unwinds past `console` ...
//
// The console takes over the terminal when constructed and gives it back
// when destroyed, and also: on SIGHUP, SIGQUIT, SIGTERM and the crash
// signals (the process then ends by the signal as it would have); when an
// exception ends the program through std::terminate; and at exit(). When
// the terminal goes away under a run that ignores SIGHUP, readKey throws
// ProgramEnded{129}. Ctrl-C, typed or sent as SIGINT, is the key
// keys::CtrlC at the next readKey: the program asks before it ends. On a
// terminal too small for the screen, where the question cannot be seen,
// a typed Ctrl-C ends the run at once (ProgramEnded{130}). Only
// one console can exist at a time. Construction throws std::runtime_error
// when standard input and output are not a terminal, or the terminal is
// unknown or cannot place the cursor.
//
// The screen is shown whenever a key is read and before each of the
// program's timed pauses: the console puts a clock of its own into
// machine.clock that shows the screen and then defers to the clock that was
// there (restored on destruction). Keys typed during a pause are kept for
// the next readKey. While the program works between key reads, what it
// writes on the text screen is shown by a thread of the console, a few
// times a second.
class TerminalConsole : public Console {
 public:
  TerminalConsole(Machine& machine, bool mono);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // The terminal shows colours and the console was not made monochrome.
  bool colourAvailable() const;

  Key readKey() override;
  void tone() override;
  // Takes in what was typed meanwhile: whether a key waits for readKey.
  bool keyWaiting() override;
  // Shows the screen as it is now (drawing only what changed), taking in a
  // resize or Ctrl-C typed meanwhile.
  void present();

 private:
  std::unique_ptr<TerminalSession> session_;
};

}  // namespace kora
