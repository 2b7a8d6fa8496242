#pragma once

#include <string>

#include "frontends/web/web_protocol.h"
#include "platform/console.h"
#include "platform/machine.h"

namespace kora::web {

// The console of a session's KORA process: the screens go to the server as
// messages (only what changed) over a stream socket, and the keys come back
// on it. Like the terminal console it puts a clock of its own into
// machine.clock that sends the screen before each timed pause and then
// defers to the clock that was there (restored on destruction).
//
// When the server goes away (the socket closes), readKey throws
// ProgramEnded{0}: nobody is left to type.
class WebConsole : public Console {
 public:
  WebConsole(Machine& machine, int socket);
  ~WebConsole() override;
  WebConsole(const WebConsole&) = delete;
  WebConsole& operator=(const WebConsole&) = delete;

  Key readKey() override;
  void tone() override;
  // Sends what changed on the screens since the last call.
  void present();

 private:
  class PresentingClock : public Clock {
   public:
    PresentingClock(WebConsole& console, Clock& inner)
        : console_(console), inner_(inner) {}
    DateTime now() override { return inner_.now(); }
    void sleepMs(int ms) override;

   private:
    WebConsole& console_;
    Clock& inner_;
  };

  void send(const std::string& bytes);

  Machine& machine_;
  int socket_;
  Clock* innerClock_;
  PresentingClock clock_;
  ScreenEncoder encoder_;
  FrameReader reader_;
  int screens_ = 0;
  bool lost_ = false;
};

}  // namespace kora::web
