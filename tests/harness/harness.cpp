/*
 * Runs the program on a thread of its own while a test, on another, presses keys and looks at the
 * screen. Keys pass through KeyFeed's queue: readKey parks the program until one comes, and
 * waitUntilIdle parks the test until the queue is empty and the program is parked again, or has
 * ended. One mutex and one condition variable carry both directions. The screen has no lock, so a
 * test reads it while the program is parked or over. start comes before keys, and the destructor
 * stops a parked program by making readKey throw.
 */
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/wiring.h"
#include "frontends/headless/script.h"
#include "frontends/image/png_image.h"
#include "shell/program.h"

namespace kora::test {

namespace {

constexpr auto IdleTimeout = std::chrono::seconds(10);

// Thrown into the program thread when the harness is torn down.
struct HarnessStopped {};

std::filesystem::path makeTempDir() {
  // mkdtemp replaces the six X in place, so the template has to be a writable string; afterwards
  // base holds the name of the directory made.
  std::string base =
      (std::filesystem::temp_directory_path() / "kora-test-XXXXXX").string();
  if (::mkdtemp(base.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary directory");
  }
  return base;
}

}  // namespace

// The console the program reads from: a queue of keys and the hand-over
// between the test thread and the program thread.
class Harness::KeyFeed : public Console {
 public:
  Key readKey() override {
    std::unique_lock lock(mutex);
    // Set under the lock before the wait gives the mutex up, so the test thread cannot see it
    // before the program is parked. Keys queued ahead satisfy the condition at once, without a
    // sleep.
    waiting = true;
    changed.notify_all();
    changed.wait(lock, [&] { return !queue.empty() || stopping; });
    waiting = false;
    // Stopping wins over keys still in the queue; the throw unwinds the program to the handler in
    // start.
    if (stopping) {
      throw HarnessStopped{};
    }
    Key key = queue.front();
    queue.pop_front();
    ++read;
    return key;
  }
  void tone() override {}
  bool keyWaiting() override {
    std::lock_guard lock(mutex);
    return !queue.empty();
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Key> queue;
  bool waiting = false;
  bool stopping = false;
  bool finished = false;
  int status = -1;
  int read = 0;
};

Harness::Harness() : Harness(Config{}) {}

Harness::Harness(Config config) : config_(std::move(config)), dir_(makeTempDir()) {
  DateTime start;
  if (!parseDateTime(config_.clock, start)) {
    throw std::invalid_argument("bad harness clock " + config_.clock);
  }
  clock_ = std::make_unique<ScriptClock>(start);
  feed_ = std::make_unique<KeyFeed>();
  // All 26 letters name the one directory, so A:X and B:X are the same file.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    machine_.files.mapDrive(letter, dir_);
  }
  // Names without a drive (the scratch file) too: test programs run side
  // by side must not share one.
  machine_.files.setCurrentDirectory(dir_);
  // The program's own files (KORA.MAN) only where a test puts them.
  machine_.files.setProgramDirectories({dir_});
  printer_.directory = dir_.string();
  printer_.setImageWriter(writeNewPngFile);
  // The machine gets bare pointers to what this object owns. They are set before the session is
  // built on it, and session_, declared after feed_ and clock_, is destroyed before them.
  machine_.console = feed_.get();
  machine_.clock = clock_.get();
  machine_.printer = &printer_;
  machine_.graphicsAvailable = !config_.mono;
  session_ = std::make_unique<Session>(machine_);
  if (config_.wire) {
    wireSubsystems(*session_);
  }
}

// The thread is joinable only if start ran. The flag is set under the lock so that readKey cannot
// miss it between testing its condition and going to sleep. The directory goes after the join,
// when the program can no longer write there.
Harness::~Harness() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(feed_->mutex);
      feed_->stopping = true;
    }
    feed_->changed.notify_all();
    thread_.join();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void Harness::start() {
  thread_ = std::thread([this] {
    // Stays -1 when runProgram returns, is stopped or runs out of script; only ProgramEnded brings
    // a status.
    int status = -1;
    try {
      runProgram(*session_);
    } catch (const ProgramEnded& end) {
      status = end.status;
    } catch (const HarnessStopped&) {
    } catch (const ScriptExhausted&) {
    }
    std::lock_guard lock(feed_->mutex);
    feed_->finished = true;
    feed_->status = status;
    feed_->changed.notify_all();
  });
  waitUntilIdle();
}

void Harness::startAtMainMenu() {
  start();
  // Credits, notice, greeting, four steps.
  keys("    ");
}

bool Harness::waitUntilIdle() {
  std::unique_lock lock(feed_->mutex);
  bool idle = feed_->changed.wait_for(lock, IdleTimeout, [&] {
    // Neither half is enough alone. With the queue empty the last key may still be at work, and
    // just after a push waiting is still true until the program wakes. readKey clears waiting and
    // takes the key under one lock, so no moment between looks idle.
    return feed_->finished || (feed_->waiting && feed_->queue.empty());
  });
  if (!idle) {
    lock.unlock();
    ADD_FAILURE() << "the program did not come back to a key prompt in time; screen:\n"
                  << screenText();
  }
  return idle;
}

void Harness::keys(std::string_view script) {
  std::string error;
  auto parsed = parseScript(script, &error);
  if (!parsed) {
    ADD_FAILURE() << "bad key script: " << error;
    return;
  }
  for (const Key& key : *parsed) {
    {
      std::lock_guard lock(feed_->mutex);
      // The key that ends the program is no failure, since finished counts as idle; a further key
      // in the script is.
      if (feed_->finished) {
        ADD_FAILURE() << "key pressed after the program ended; screen:\n" << screenText();
        return;
      }
      feed_->queue.push_back(key);
    }
    feed_->changed.notify_all();
    // Wait until the program has taken this key and asks for the next.
    if (!waitUntilIdle()) {
      return;
    }
  }
}

void Harness::keysAhead(std::string_view script) {
  std::string error;
  auto parsed = parseScript(script, &error);
  if (!parsed) {
    ADD_FAILURE() << "bad key script: " << error;
    return;
  }
  std::lock_guard lock(feed_->mutex);
  // Needs no signal: readKey tests the queue before it sleeps, so keys queued before the program
  // asks are found.
  feed_->queue.insert(feed_->queue.end(), parsed->begin(), parsed->end());
}

void Harness::line(std::string_view text) {
  std::string script;
  for (char c : text) {
    script += c;
    // A brace opens a key name in script notation, so a typed one is doubled: a{b is sent as a{{b.
    if (c == '{') {
      script += '{';
    }
  }
  keys(script + "\n");
}

std::string Harness::row(int r) const { return machine_.screen.rowUtf8(r); }

char Harness::cellChar(int r, int c) const {
  return static_cast<char>(machine_.screen.cell(r, c).ch);
}

std::string Harness::graphicsRow(int r) const { return machine_.graphics.rowUtf8(r); }

std::string Harness::screenText() const {
  std::ostringstream out;
  const bool graphics = machine_.graphics.shown();
  if (graphics) {
    out << "(graphics screen)\n";
  }
  for (int r = 1; r <= Screen::Rows; ++r) {
    out << (r < 10 ? " " : "") << r << "|" << (graphics ? graphicsRow(r) : row(r))
        << "\n";
  }
  return out.str();
}

bool Harness::screenContains(std::string_view utf8) const {
  const bool graphics = machine_.graphics.shown();
  for (int r = 1; r <= Screen::Rows; ++r) {
    // Rows are searched one by one, so a text that runs over the end of a row is not found.
    if ((graphics ? graphicsRow(r) : row(r)).find(utf8) != std::string::npos) {
      return true;
    }
  }
  return false;
}

bool Harness::ended() const {
  std::lock_guard lock(feed_->mutex);
  return feed_->finished;
}

int Harness::exitStatus() const {
  std::lock_guard lock(feed_->mutex);
  return feed_->status;
}

int Harness::keysRead() const {
  std::lock_guard lock(feed_->mutex);
  return feed_->read;
}

void Harness::writeFile(const std::string& name, std::string_view bytes) const {
  std::ofstream out(dir_ / name, std::ios::binary);
  out << bytes;
}

// A missing file gives an empty string, just as an empty file does; fileExists tells the two
// apart.
std::string Harness::fileBytes(const std::string& name) const {
  std::ifstream in(dir_ / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool Harness::fileExists(const std::string& name) const {
  return std::filesystem::exists(dir_ / name);
}

}  // namespace kora::test
