/*
 * Runs the program's console over a socket. present() sends what the encoder yields for the
 * machine; readKey() presents, announces that it is ready and waits for a Key message. A clock
 * wrapped around the machine's own presents before a pause.
 */
#include "frontends/web/web_console.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace kora::web {

// The machine needs a clock before this runs and must outlive the console, whose destructor puts
// that clock back.
WebConsole::WebConsole(Machine& machine, int socket)
    : machine_(machine),
      socket_(socket),
      innerClock_(machine.clock),
      clock_(*this, *machine.clock) {
  machine_.clock = &clock_;
}

WebConsole::~WebConsole() { machine_.clock = innerClock_; }

void WebConsole::PresentingClock::sleepMs(int ms) {
  console_.present();
  inner_.sleepMs(ms);
}

void WebConsole::send(const std::string& bytes) {
  std::size_t done = 0;
  while (!lost_ && done < bytes.size()) {
    // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE.
    const ssize_t n =
        ::send(socket_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      lost_ = true;  // the server is gone; readKey ends the run
      break;
    }
    done += static_cast<std::size_t>(n);
  }
}

void WebConsole::present() { send(encoder_.update(machine_)); }

void WebConsole::tone() { send(frame(Message::Tone, {})); }

Key WebConsole::readKey() {
  ++screens_;
  present();
  send(frame(Message::Ready, readyPayload(screens_, machine_.beeps)));
  for (;;) {
    while (auto message = reader_.next()) {
      if (static_cast<Message>((*message)[0]) == Message::Key && message->size() > 1) {
        return message->substr(1);
      }
    }
    char buf[256];
    // A lost or broken connection counts as end of input, without a read that might block.
    const ssize_t n = lost_ || reader_.broken() ? 0 : ::read(socket_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      throw ProgramEnded{0};
    }
    reader_.append(std::string_view(buf, static_cast<std::size_t>(n)));
  }
}

}  // namespace kora::web
