// kora-graphics-demo: the demo picture on the graphics screen, between two
// text screens, in the terminal (or headless with --script and --png), to
// look at how a front end shows the graphics screen.
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "frontends/common/real_clock.h"
#include "frontends/demo/demo_picture.h"
#include "frontends/headless/script_console.h"
#include "frontends/terminal/terminal_console.h"

namespace {

void show(kora::Machine& m) {
  m.screen.clear();
  m.screen.locate(2, 3);
  m.screen.print("KORA graphics demo: the text screen.");
  m.screen.locate(4, 3);
  m.screen.print("A key shows the graphics screen, a second key comes back here,");
  m.screen.locate(5, 3);
  m.screen.print("a third ends the demo.");
  m.screen.locate(25, 1);
  m.screen.print("Press any key to proceed.");
  m.console->readKey();
  m.graphics.show();
  kora::drawDemoPicture(m.graphics);
  m.console->readKey();
  m.graphics.hide();
  m.console->readKey();
}

}  // namespace

int main(int argc, char** argv) {
  kora::Machine m;
  kora::RealClock clock;
  m.clock = &clock;
  if (argc == 3 && std::strcmp(argv[1], "--png") == 0) {
    std::error_code ec;
    std::filesystem::create_directories(argv[2], ec);
    std::deque<kora::Key> keys(3, " ");
    kora::ScriptConsole console(m, keys, stdout, argv[2]);
    m.console = &console;
    show(m);
    console.finish(false);
    return 0;
  }
  try {
    kora::TerminalConsole console(m, false);
    m.console = &console;
    show(m);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "kora-graphics-demo: %s\n", e.what());
    return 2;
  } catch (const kora::ProgramEnded& end) {
    return end.status;
  }
  return 0;
}
