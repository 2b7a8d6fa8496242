// The terminal front end on a pseudo-terminal of its own: a child process
// runs the console, the test types into the terminal and reads what the
// console draws there.
#include "frontends/terminal/terminal_console.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "frontends/common/real_clock.h"
#include "platform/machine.h"
#include "shell/screen_ops.h"
#include "shell/session.h"
#include "shell/welcome.h"

namespace kora::test {
namespace {

using Clock = std::chrono::steady_clock;

// Waits on the whole longer than any step of these tests should take on a
// loaded machine; none of them is a measurement.
constexpr auto PatientWait = std::chrono::seconds(10);

// The terminal's way back from its full-screen mode (xterm's rmcup).
constexpr std::string_view LeaveFullScreen = "\x1b[?1049l";

class TerminalChild {
 public:
  // Runs `body` with a monochrome console in a child process on a new
  // terminal of 100 x 30 (or the size given); the child ends with the
  // status ProgramEnded gives, or 0 when `body` returns.
  explicit TerminalChild(const std::function<void(Session&)>& body, int cols = 100,
                         int rows = 30) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      ::setenv("TERM", "xterm", 1);
      int status = 0;
      try {
        Machine machine;
        RealClock clock;
        machine.clock = &clock;
        TerminalConsole console(machine, true);
        machine.console = &console;
        Session s(machine);
        try {
          body(s);
        } catch (const ProgramEnded& end) {
          status = end.status;
        }
      } catch (...) {
        status = 99;
      }
      ::_exit(status);
    }
  }
  ~TerminalChild() {
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) {
      ::close(master_);
    }
  }
  TerminalChild(const TerminalChild&) = delete;
  TerminalChild& operator=(const TerminalChild&) = delete;

  bool started() const { return pid_ > 0; }

  // Reads what the child draws until `text` has come or the wait is over;
  // whether it came. The output read so far is kept in output().
  bool waitFor(std::string_view text, std::chrono::milliseconds wait = PatientWait) {
    const auto deadline = Clock::now() + wait;
    while (output_.find(text, searchedUpTo_) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      pollfd in{master_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&in, 1, static_cast<int>(left.count())) != 1) {
        return false;
      }
      char buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) {
        return false;
      }
      output_.append(buf, static_cast<std::size_t>(n));
    }
    searchedUpTo_ = output_.find(text, searchedUpTo_) + text.size();
    return true;
  }
  // Waits for any output at all.
  bool waitForOutput() {
    const auto deadline = Clock::now() + PatientWait;
    while (output_.empty() && Clock::now() < deadline) {
      waitFor("\x01never\x01", std::chrono::milliseconds(50));
    }
    return !output_.empty();
  }

  void type(std::string_view bytes) const {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    ASSERT_EQ(n, static_cast<ssize_t>(bytes.size()));
  }
  void signal(int sig) const { ::kill(pid_, sig); }

  bool running() const { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }
  // The child's wait status once it has ended.
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    waited_ = true;
    // What it drew on its way out.
    while (waitFor("\x01never\x01", std::chrono::milliseconds(100))) {
    }
    // The child's standard error is the terminal too: a sanitizer's report
    // of the console's threads would be there.
    EXPECT_EQ(output_.find("Sanitizer"), std::string::npos) << output_;
    return status;
  }
  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool waited_ = false;
  std::string output_;
  std::size_t searchedUpTo_ = 0;
};

TEST(TerminalConsole, WhatTheProgramWritesWhileItWorksIsShown) {
  TerminalChild child([](Session& s) {
    // The screen as a key read would leave it, then a progress text and
    // three seconds of work without a key read or a pause.
    static_cast<TerminalConsole*>(s.machine.console)->present();
    printAt(s, 25, 1, "Now processing Node no.");
    for (int node = 1; node <= 20; ++node) {
      printAt(s, 25, 24, std::to_string(node));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    printAt(s, 12, 1, "The last node is on its way.");
    std::this_thread::sleep_for(std::chrono::seconds(1));
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.waitForOutput());
  const auto start = Clock::now();
  ASSERT_TRUE(child.waitFor("Now processing Node no.")) << child.output();
  const auto shownAfter = Clock::now() - start;
  // What comes later in the work is shown as it comes.
  EXPECT_TRUE(child.waitFor("The last node is on its way.")) << child.output();
  EXPECT_TRUE(child.running()) << "the text came only at the end of the work";
  EXPECT_LT(shownAfter, std::chrono::seconds(1));
  EXPECT_EQ(child.wait(), 0);
}

TEST(TerminalConsole, CtrlCTypedOrSentAsSigintIsAKeyTheProgramAsksAbout) {
  for (const bool asSignal : {false, true}) {
    TerminalChild child([](Session& s) {
      printAt(s, 25, 1, "Enter the radius? 2.");
      const Key key = readKey(s);
      printAt(s, 10, 1, "The key read was " + key + ".");
      static_cast<TerminalConsole*>(s.machine.console)->present();
      readKey(s);  // the Y that ends the run
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("Enter the radius? 2.")) << child.output();
    if (asSignal) {
      child.signal(SIGINT);
    } else {
      child.type("\x03");
    }
    ASSERT_TRUE(child.waitFor("Do you want to end KORA -- Y/N?")) << asSignal;
    child.type("n");
    // The screen as it was: the question's line is put back.
    ASSERT_TRUE(child.waitFor("Enter the radius? 2.")) << asSignal;
    child.type("5");
    EXPECT_TRUE(child.waitFor("The key read was 5.")) << asSignal << child.output();
    child.type("\x03");
    ASSERT_TRUE(child.waitFor("Do you want to end KORA -- Y/N?")) << asSignal;
    child.type("y");
    const int status = child.wait();
    ASSERT_TRUE(WIFEXITED(status)) << asSignal;
    EXPECT_EQ(WEXITSTATUS(status), 0) << asSignal;
    EXPECT_NE(child.output().find(LeaveFullScreen), std::string::npos) << asSignal;
  }
}

TEST(TerminalConsole, AKeyTypedDuringAWelcomePauseEndsItAndStaysForTheNextRead) {
  TerminalChild child([](Session& s) {
    printAt(s, 5, 1, "The emblem.");
    pauseFiveSeconds(s);
    const Key key = readKey(s);
    printAt(s, 6, 1, "Pause over, then the key " + key + ".");
    static_cast<TerminalConsole*>(s.machine.console)->present();
    readKey(s);
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.waitFor("The emblem.")) << child.output();
  child.type("x");
  // The pause alone lasts four seconds at least.
  EXPECT_TRUE(child.waitFor("Pause over, then the key x.", std::chrono::seconds(3)))
      << child.output();
  child.type("q");
  EXPECT_EQ(child.wait(), 0);
}

TEST(TerminalConsole, CtrlCOnATerminalTooSmallForTheScreenEndsTheRunAtOnce) {
  TerminalChild child(
      [](Session& s) {
        printAt(s, 25, 1, "Choose desired option:");
        readKey(s);
      },
      60, 20);
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.waitForOutput());
  child.type("\x03");
  const int status = child.wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
  EXPECT_NE(child.output().find(LeaveFullScreen), std::string::npos);
}

TEST(TerminalConsole, TerminationAndHangUpEndTheRunAtOnceWithTheTerminalGivenBack) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    TerminalChild child([](Session& s) {
      printAt(s, 25, 1, "Choose desired option:");
      readKey(s);
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("Choose desired option:")) << sig;
    child.signal(sig);
    const int status = child.wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << sig;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_NE(child.output().find(LeaveFullScreen), std::string::npos) << sig;
  }
}

}  // namespace
}  // namespace kora::test
