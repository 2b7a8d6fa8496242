#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "shell/session.h"

namespace kora::test {

// Printouts kept in memory; `ready` says whether the printer answers.
class TestPrinter : public Printer {
 public:
  bool ready() override { return isReady; }
  void write(std::string_view utf8) override { output += utf8; }
  std::string imageDirectory() const override { return directory; }
  bool isReady = true;
  std::string output;
  std::string directory;
};

// The real program on the headless console, running in its own thread. A
// test presses keys; each call returns once the program has read them and
// waits for the next key (or has ended), so the screen can be read safely.
// A program that does not get there in time fails the test with a dump of
// the screen.
class Harness {
 public:
  struct Config {
    std::string clock = "02-01-2027 10:00:00";
    bool mono = false;
    bool wire = true;  // wire the subsystems of this build in
  };
  Harness();
  explicit Harness(Config config);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // The session before start, to set state a test needs.
  Session& session() { return *session_; }
  Machine& machine() { return machine_; }
  const Machine& machine() const { return machine_; }
  TestPrinter& printer() { return printer_; }

  // Starts the program; returns when it first waits for a key.
  void start();
  // Starts and answers the welcome screens: the main menu is shown.
  void startAtMainMenu();

  // Presses keys in script notation ("1", "{RET}", "{F1}", "DEMOSET\n").
  void keys(std::string_view script);
  // Presses keys before the program looks for them (before start, say):
  // they wait, as keys typed during a pause do, until the program reads.
  void keysAhead(std::string_view script);
  // Types a line and RETURN.
  void line(std::string_view text);

  // A row of the text screen in UTF-8 with trailing blanks removed.
  std::string row(int r) const;
  // A row of the graphics screen's text cells, the same way.
  std::string graphicsRow(int r) const;
  // The CP437 character at a cell.
  char cellChar(int r, int c) const;
  std::string screenText() const;
  // Whether the screen shown (the text screen, or the graphics screen's
  // text cells while a map is up) holds the text.
  bool screenContains(std::string_view utf8) const;
  int beeps() const { return machine_.beeps; }
  bool ended() const;
  int exitStatus() const;
  // What the program read and pressed so far: how many keys it read.
  int keysRead() const;

  // The directory every drive letter names.
  const std::filesystem::path& dir() const { return dir_; }
  void writeFile(const std::string& name, std::string_view bytes) const;
  std::string fileBytes(const std::string& name) const;
  bool fileExists(const std::string& name) const;

 private:
  class KeyFeed;
  // False (and the test fails) when the program does not get there in time.
  bool waitUntilIdle();

  Config config_;
  std::filesystem::path dir_;
  Machine machine_;
  TestPrinter printer_;
  std::unique_ptr<ScriptClock> clock_;
  std::unique_ptr<KeyFeed> feed_;
  std::unique_ptr<Session> session_;
  std::thread thread_;
};

}  // namespace kora::test
