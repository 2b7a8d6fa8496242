/*
 * Builds the machine a session runs on and picks one of three ways to run it: from a script, over
 * a socket, or on the terminal. runKora maps the drives and sets printer, clock and program
 * directories, which the three share. Each way then adds its own console, workers and graphics
 * setting before it calls runSession. The machine holds plain pointers to these parts, so their
 * owners must stay alive until the session is over.
 */
#include "app/run.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <utility>

#include "app/wiring.h"
#include "frontends/common/real_clock.h"
#include "frontends/common/spool_printer.h"
#include "frontends/common/thread_workers.h"
#include "frontends/headless/key_recorder.h"
#include "frontends/headless/script.h"
#include "frontends/headless/script_console.h"
#include "frontends/image/png_image.h"
#include "frontends/terminal/terminal_console.h"
#include "frontends/web/web_console.h"
#include "shell/program.h"

namespace kora {

namespace {

// The words none and lp are taken, so a file of either name needs a path such as ./lp. An empty
// destination means KORA.PRN in the current directory.
std::unique_ptr<Printer> makePrinter(const std::string& dest) {
  if (dest == "none") {
    return std::make_unique<NoPrinter>();
  }
  if (dest == "lp") {
    return std::make_unique<SpoolPrinter>();
  }
  return std::make_unique<FilePrinter>(dest.empty() ? "KORA.PRN" : dest);
}

// An empty or unreadable start gives the real clock. parseOptions has already refused a start it
// cannot read, so here that case is in effect the missing option.
std::unique_ptr<Clock> makeClock(const std::string& start) {
  DateTime t;
  if (!start.empty() && parseDateTime(start, t)) {
    return std::make_unique<ScriptClock>(t);
  }
  return std::make_unique<RealClock>();
}

bool readScript(const std::string& path, std::string& text) {
  std::FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    return false;
  }
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    text.append(buf, n);
  }
  // Standard input was not opened here and is left open.
  if (f != stdin) {
    std::fclose(f);
  }
  return true;
}

// The key record of --record: an open file, or none without the option.
// Returns false (and says why) when the file cannot be written.
bool openRecord(const Options& options, std::FILE*& out) {
  out = nullptr;
  if (options.record.empty()) {
    return true;
  }
  // Mode "wb" empties a file that exists, so callers open the record only once the session is
  // otherwise ready to start or about to open its console.
  out = std::fopen(options.record.c_str(), "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "kora: cannot write the key record %s\n", options.record.c_str());
    return false;
  }
  return true;
}

// The program's own files are looked for in the current directory, then
// beside the program.
void setProgramDirectories(Machine& machine) {
  std::vector<std::filesystem::path> dirs{"."};
  std::error_code ec;
  // The link gives the path of the running program itself, whatever directory it was started from.
  // With the error code a failed read does not throw, and only the current directory is searched.
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && self.has_parent_path()) {
    dirs.push_back(self.parent_path());
  }
  machine.files.setProgramDirectories(std::move(dirs));
}

// The program ends by throwing ProgramEnded from wherever it is, and the exit status travels in
// that exception. Subsystems are wired first, so their entries are in place when runProgram
// starts. The session is destroyed on return, before the console and workers of the caller.
int runSession(Machine& machine) {
  Session session(machine);
  wireSubsystems(session);
  try {
    runProgram(session);
  } catch (const ProgramEnded& end) {
    return end.status;
  }
}

// Script and picture directory are checked before the record is opened, so a bad script leaves an
// earlier key record untouched.
int runHeadless(const Options& options, Machine& machine) {
  std::string text;
  if (!readScript(options.script, text)) {
    std::fprintf(stderr, "kora: cannot read the script %s\n", options.script.c_str());
    return 2;
  }
  std::string error;
  auto keys = parseScript(text, &error);
  if (!keys) {
    std::fprintf(stderr, "kora: %s: %s\n", options.script.c_str(), error.c_str());
    return 2;
  }
  if (!options.pngDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.pngDir, ec);
    // The directory is tested by itself instead of trusting the error code of the creation, so one
    // that was there before is as good as a new one.
    if (!std::filesystem::is_directory(options.pngDir, ec)) {
      std::fprintf(stderr, "kora: cannot make the directory %s\n",
                   options.pngDir.c_str());
      return 2;
    }
  }
  std::FILE* record = nullptr;
  if (!openRecord(options, record)) {
    return 2;
  }
  ScriptConsole console(machine, std::deque<Key>(keys->begin(), keys->end()),
                        options.trace ? stdout : nullptr, options.pngDir);
  // The recorder stands between machine and script console: the machine talks to the recorder,
  // which wraps the console. Without --record it is given a null file.
  KeyRecorder recorder(console, record);
  machine.console = &recorder;
  ThreadWorkers workers;
  machine.workers = &workers;
  machine.graphicsAvailable = !options.mono;
  int status = 0;
  bool ended = true;
  try {
    status = runSession(machine);
  } catch (const ScriptExhausted&) {
    // Running out of keys is not an error here: the status stays 0, and finish is told that the
    // program did not end by itself.
    ended = false;
  }
  console.finish(ended);
  return status;
}

// The last screen (the farewell or the technical-problem screen) printed
// on the terminal's own screen, so it stays in view after the program.
void printLastScreen(const Machine& machine) {
  // Rows count from 1. Empty rows at the bottom are dropped, those above the last text are kept,
  // and a wholly empty screen prints nothing.
  int last = Screen::Rows;
  while (last > 0 && machine.screen.rowUtf8(last).empty()) {
    --last;
  }
  for (int row = 1; row <= last; ++row) {
    std::printf("%s\n", machine.screen.rowUtf8(row).c_str());
  }
}

int runTerminal(const Options& options, Machine& machine) {
  int status = 0;
  std::FILE* record = nullptr;
  if (!openRecord(options, record)) {
    return 2;
  }
  try {
    TerminalConsole console(machine, options.mono);
    // The file passes to the recorder and record becomes null in the same step. The handler below
    // therefore closes the file only if the terminal console failed to open before the handover,
    // and never a second time.
    KeyRecorder recorder(console, std::exchange(record, nullptr));
    machine.console = &recorder;
    ThreadWorkers workers;
    machine.workers = &workers;
    machine.graphicsAvailable = console.colourAvailable();
    status = runSession(machine);
  } catch (const std::runtime_error& e) {
    if (record != nullptr) {
      std::fclose(record);
    }
    std::fprintf(stderr, "kora: %s\n", e.what());
    return 2;
  } catch (const ProgramEnded& end) {
    return end.status;  // Ctrl-C or a lost terminal
  }
  // Console and recorder went out of scope with the try block, so the text lands on the terminal
  // after the console object is gone.
  printLastScreen(machine);
  return status;
}

// A session of `kora serve`: the screens go to the server over the socket
// it gave, keys come from there; every name stays inside the drives, which
// the server maps into the session's folder.
int runWeb(const Options& options, Machine& machine) {
  // Confinement is set before the session starts, so it holds for the first name the program uses.
  // The drives were mapped in runKora.
  machine.files.confineToDrives();
  web::WebConsole console(machine, options.webConsole);
  machine.console = &console;
  ThreadWorkers workers;
  machine.workers = &workers;
  machine.graphicsAvailable = !options.mono;
  const int status = runSession(machine);
  console.present();  // the farewell or technical-problem screen
  return status;
}

}  // namespace

int runKora(const Options& options) {
  Machine machine;
  for (const auto& [letter, dir] : options.drives) {
    machine.files.mapDrive(letter, dir);
  }
  // These two pointers own the printer and clock that the machine only borrows, so they stay here
  // until the chosen run returns.
  auto printer = makePrinter(options.printer);
  printer->setImageWriter(writeNewPngFile);
  auto clock = makeClock(options.clock);
  machine.printer = printer.get();
  machine.clock = clock.get();
  setProgramDirectories(machine);
  if (!options.script.empty()) {
    return runHeadless(options, machine);
  }
  if (options.webConsole >= 0) {
    return runWeb(options, machine);
  }
  return runTerminal(options, machine);
}

}  // namespace kora
