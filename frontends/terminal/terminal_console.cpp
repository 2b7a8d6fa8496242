#include "frontends/terminal/terminal_console.h"

#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

#include "frontends/terminal/graphics_view.h"
#include "frontends/terminal/terminal_colours.h"
#include "frontends/terminal/terminal_keys.h"
#include "frontends/terminal/terminal_layout.h"
#include "platform/cp437.h"

namespace kora {

namespace {

// The exit status of a run ended by Ctrl-C on a terminal too small for the
// screen, as a shell reports SIGINT.
constexpr int InterruptStatus = 128 + SIGINT;
// The exit status when the terminal went away under a run that ignores
// SIGHUP, as a shell reports SIGHUP.
constexpr int HangUpStatus = 128 + SIGHUP;
// How long the terminal library waits after an ESC for the rest of a key's
// escape sequence (ms); the decoder may then wait a little more.
constexpr int EscapeDelayMs = KeyDecoder::EscapeWaitMs;
// Reads that fail in a row, without the terminal reporting a hang-up,
// before its input counts as gone.
constexpr int MaxFailedReads = 1000;
// While the program works between key reads, what it writes is shown at
// most this often, so that showing it costs the work next to nothing.
constexpr auto WorkingRedrawInterval = std::chrono::milliseconds(100);

constexpr int HandledSignals[] = {SIGHUP,  SIGINT, SIGQUIT, SIGTERM, SIGABRT,
                                  SIGSEGV, SIGBUS, SIGFPE,  SIGILL};
constexpr std::size_t SignalCount = std::size(HandledSignals);

// What a signal handler needs to give the terminal back, prepared while the
// terminal is taken over, so that the handler itself calls only write(),
// tcsetattr(), sigaction() and raise().
struct SignalRestore {
  volatile std::sig_atomic_t taken = 0;
  char bytes[512] = {};
  std::size_t length = 0;
  termios shellModes{};
  struct sigaction previous[SignalCount] = {};
  bool installed[SignalCount] = {};
};

SignalRestore g_restore;
TerminalSession* g_session = nullptr;
// Set by SIGINT (Ctrl-C sent as a signal, `kill -INT`): the next key read
// takes it as the key Ctrl-C, so the program asks before it ends.
volatile std::sig_atomic_t g_interruptRequested = 0;

extern "C" void requestInterrupt(int) { g_interruptRequested = 1; }
std::terminate_handler g_previousTerminate = nullptr;

extern "C" void giveBackOnSignal(int sig) {
  if (g_restore.taken != 0) {
    g_restore.taken = 0;
    ssize_t written = ::write(STDOUT_FILENO, g_restore.bytes, g_restore.length);
    static_cast<void>(written);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.shellModes);
  }
  // The signal then does what it would have done without us: the previous
  // action runs once this handler returns (the signal is blocked until then).
  for (std::size_t i = 0; i < SignalCount; ++i) {
    if (HandledSignals[i] == sig && g_restore.installed[i]) {
      ::sigaction(sig, &g_restore.previous[i], nullptr);
      g_restore.installed[i] = false;
    }
  }
  ::raise(sig);
}

void installSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = giveBackOnSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a key read waiting when SIGINT comes returns, and the
  // request is taken at once.
  struct sigaction interrupt {};
  interrupt.sa_handler = requestInterrupt;
  sigemptyset(&interrupt.sa_mask);
  g_interruptRequested = 0;
  for (std::size_t i = 0; i < SignalCount; ++i) {
    ::sigaction(HandledSignals[i], nullptr, &g_restore.previous[i]);
    // A signal ignored on entry (nohup) stays ignored.
    bool ignored = (g_restore.previous[i].sa_flags & SA_SIGINFO) == 0 &&
                   g_restore.previous[i].sa_handler == SIG_IGN;
    g_restore.installed[i] = !ignored;
    if (!ignored) {
      ::sigaction(HandledSignals[i], HandledSignals[i] == SIGINT ? &interrupt : &action,
                  nullptr);
    }
  }
}

void removeSignalHandlers() {
  for (std::size_t i = 0; i < SignalCount; ++i) {
    if (g_restore.installed[i]) {
      ::sigaction(HandledSignals[i], &g_restore.previous[i], nullptr);
      g_restore.installed[i] = false;
    }
  }
}

bool hasCapability(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr &&
         value != reinterpret_cast<char*>(static_cast<std::intptr_t>(-1));
}

// Appends a terminal capability to the signal handler's restore bytes,
// without its padding ("$<5>"), which only a terminal library can honour.
void appendCapability(const char* name) {
  if (!hasCapability(name)) {
    return;
  }
  const char* value = tigetstr(name);
  std::string text;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    text += *p;
  }
  if (g_restore.length + text.size() <= sizeof g_restore.bytes) {
    std::memcpy(g_restore.bytes + g_restore.length, text.data(), text.size());
    g_restore.length += text.size();
  }
}

// How long the terminal may take to answer the graphics question.
constexpr auto GraphicsReplyWait = std::chrono::milliseconds(400);

// Asks the terminal which pixel protocol it speaks, before the terminal
// library starts (so the answer does not arrive as keys). The Linux console
// speaks none and is not asked.
GraphicsProtocol askTerminalForGraphics() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || std::string_view(term) == "linux") {
    return GraphicsProtocol::Blocks;
  }
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) {
    return GraphicsProtocol::Blocks;
  }
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  const std::string_view query = graphicsQuery();
  ssize_t written = ::write(STDOUT_FILENO, query.data(), query.size());
  std::string replies;
  const auto deadline = std::chrono::steady_clock::now() + GraphicsReplyWait;
  while (written > 0 && !graphicsRepliesComplete(replies)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&input, 1, static_cast<int>(left.count())) != 1) {
      break;
    }
    char buf[256];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
      break;
    }
    replies.append(buf, static_cast<std::size_t>(n));
  }
  // An answer still on its way would arrive as keys; what has come of it
  // so far is dropped with the rest of the input.
  ::tcsetattr(STDIN_FILENO, graphicsRepliesComplete(replies) ? TCSANOW : TCSAFLUSH,
              &saved);
  return protocolFromReplies(replies);
}

// The terminal's size in pixels, when it says; 0 otherwise.
std::pair<int, int> terminalPixels() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) {
    return {0, 0};
  }
  return {size.ws_xpixel, size.ws_ypixel};
}

void writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n <= 0) {
      if (n < 0 && errno == EINTR) {
        continue;
      }
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Removes every kitty picture from the terminal.
constexpr std::string_view KittyDeleteAll = "\x1b_Ga=d\x1b\\";

// The PC colours of the graphics palette: black, light cyan, light
// magenta, white.
constexpr int PicturePcColours[4] = {0, 11, 13, 15};

bool terminalHungUp() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return ::poll(&input, 1, 0) == 1 &&
         (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

// Shows the screen before each timed pause of the program, then pauses on
// the clock it replaced.
class PausingClock : public Clock {
 public:
  PausingClock(TerminalSession& session, Clock& inner)
      : session_(session), inner_(inner) {}
  DateTime now() override { return inner_.now(); }
  void sleepMs(int ms) override;
  Clock& inner() { return inner_; }

 private:
  TerminalSession& session_;
  Clock& inner_;
};

// The terminal while the console holds it.
//
// The program's own thread reads keys, sounds tones and shows the screen at
// key reads and pauses. While it works in between, a second thread shows
// what it writes: the text screen tells the session of each change, the
// session keeps a copy of it, and the second thread draws the latest copy
// at most once every WorkingRedrawInterval. Every use of the terminal
// library is made under `terminalMutex_`.
class TerminalSession : public ScreenWatcher {
 public:
  TerminalSession(Machine& machine, bool mono);
  ~TerminalSession() override;
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  bool colourAvailable() const { return mode_ != ColourMode::Mono; }
  Key readKey();
  void tone();
  void present();
  bool keyWaiting();
  // Ends curses mode, once; the terminal is as it was before.
  void giveBack();

  void screenChanged(const Screen& screen) override;

 private:
  void setUpColours(bool mono);
  // Reads one input (waiting for it when `wait`) into the decoder; false
  // when there was none.
  bool readInput(bool wait);
  // Keys to the queue for readKey (Ctrl-C, typed or sent as SIGINT, among
  // them); resizes acted on.
  void takeEvents();
  bool fits() const { return screenFits(getmaxy(stdscr), getmaxx(stdscr)); }
  // The machine's screens as they are now (the program's thread).
  void render();
  // `text` as the text screen, or the machine's graphics screen when
  // `graphicsNow`; drawn only when it differs from what is shown.
  void render(const Screen& text, bool graphicsNow);
  // The second thread: draws the copies of the text screen.
  void showWhileWorking();
  void stopShowingWhileWorking();
  void drawText(const Screen& screen, int lines, int cols);
  void drawGraphics(int lines, int cols, bool picture);
  // Whether the graphics screen goes out as a pixel picture now: the
  // terminal speaks a protocol and has room for the picture.
  bool pictureFits(int lines) const;
  void drawEnlargeRequest(int lines, int cols);
  void put(int y, int x, char32_t ch, CellLook look);

  Machine& machine_;
  std::string oldLocale_;
  SCREEN* terminal_ = nullptr;
  bool taken_ = false;
  ColourMode mode_ = ColourMode::Mono;
  KeyDecoder decoder_;
  std::deque<Key> keys_;
  int failedReads_ = 0;
  // What the terminal shows now, to draw only after a change.
  bool dirty_ = true;
  bool shownFits_ = false;
  std::uint64_t shownVersion_ = 0;
  int shownBorder_ = -1;
  // The graphics screen: how this terminal shows it and whether it does.
  GraphicsProtocol protocol_ = GraphicsProtocol::Blocks;
  BlockSymbols symbols_ = BlockSymbols::BlocksAndSextants;
  bool shownGraphics_ = false;
  bool shownPicture_ = false;  // the graphics screen went out as a picture
  std::uint64_t shownGraphicsVersion_ = 0;
  std::unique_ptr<PausingClock> clock_;

  std::recursive_mutex terminalMutex_;
  // The latest copy of the text screen, for the second thread.
  std::mutex copyMutex_;
  std::condition_variable copyChanged_;
  Screen copy_;
  bool copyFresh_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

void PausingClock::sleepMs(int ms) {
  session_.present();
  inner_.sleepMs(ms);
}

namespace {

[[noreturn]] void giveBackOnTerminate() {
  if (g_session != nullptr) {
    g_session->giveBack();
  }
  if (g_previousTerminate != nullptr) {
    g_previousTerminate();
  }
  std::abort();
}

void giveBackAtExit() {
  if (g_session != nullptr) {
    g_session->giveBack();
  }
}

}  // namespace

TerminalSession::TerminalSession(Machine& machine, bool mono) : machine_(machine) {
  if (g_session != nullptr) {
    throw std::logic_error("only one terminal console can exist at a time");
  }
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    throw std::runtime_error("standard input and output must be a terminal");
  }
  // Screen text is shown and keys are read as UTF-8, whatever the locale
  // says; only the character type is set, so number formats stay as they are.
  if (const char* current = std::setlocale(LC_CTYPE, nullptr)) {
    oldLocale_ = current;
  }
  std::setlocale(LC_CTYPE, "");
  if (std::string_view(nl_langinfo(CODESET)) != "UTF-8") {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  ::tcgetattr(STDIN_FILENO, &g_restore.shellModes);
  if (!mono) {
    protocol_ = askTerminalForGraphics();
  }
  if (const char* term = std::getenv("TERM");
      term != nullptr && std::string_view(term) == "linux") {
    symbols_ = BlockSymbols::HalfBlocks;  // the console font has no sextants
  }
  // Before the terminal library starts, so that it leaves SIGINT and
  // SIGTERM to us.
  installSignalHandlers();
  terminal_ = newterm(nullptr, stdout, stdin);
  if (terminal_ == nullptr) {
    removeSignalHandlers();
    std::setlocale(LC_CTYPE, oldLocale_.c_str());
    throw std::runtime_error("the terminal cannot be used (is TERM set?)");
  }
  if (!hasCapability("cup")) {
    const std::string name = termname() != nullptr ? termname() : "";
    endwin();
    delscreen(terminal_);
    removeSignalHandlers();
    std::setlocale(LC_CTYPE, oldLocale_.c_str());
    throw std::runtime_error("the terminal cannot place the cursor (TERM=" + name + ")");
  }
  // Raw: Ctrl-C, Ctrl-S, Ctrl-Z... arrive as keys.
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(EscapeDelayMs);
  setUpColours(mono);

  g_restore.length = 0;
  appendCapability("op");
  appendCapability("sgr0");
  appendCapability("cnorm");
  appendCapability("rmkx");
  appendCapability(hasCapability("rmcup") ? "rmcup" : "clear");
  if (protocol_ == GraphicsProtocol::Kitty &&
      g_restore.length + KittyDeleteAll.size() <= sizeof g_restore.bytes) {
    std::memcpy(g_restore.bytes + g_restore.length, KittyDeleteAll.data(),
                KittyDeleteAll.size());
    g_restore.length += KittyDeleteAll.size();
  }

  taken_ = true;
  g_restore.taken = 1;
  g_session = this;
  g_previousTerminate = std::set_terminate(giveBackOnTerminate);
  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    atExitRegistered = std::atexit(giveBackAtExit) == 0;
  }
  if (machine_.clock != nullptr) {
    clock_ = std::make_unique<PausingClock>(*this, *machine_.clock);
    machine_.clock = clock_.get();
  }
  // The drawing thread starts with the handled signals blocked, so that
  // they always reach the thread that reads keys: a SIGINT taken by the
  // drawing thread would not wake the key read, and its question would
  // wait for the next key.
  sigset_t handled, before;
  sigemptyset(&handled);
  for (const int sig : HandledSignals) {
    sigaddset(&handled, sig);
  }
  ::pthread_sigmask(SIG_BLOCK, &handled, &before);
  worker_ = std::thread([this] { showWhileWorking(); });
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  machine_.screen.setWatcher(this);
}

TerminalSession::~TerminalSession() {
  machine_.screen.setWatcher(nullptr);
  stopShowingWhileWorking();
  giveBack();
  if (clock_ != nullptr && machine_.clock == clock_.get()) {
    machine_.clock = &clock_->inner();
  }
  std::set_terminate(g_previousTerminate);
  g_previousTerminate = nullptr;
  g_session = nullptr;
  removeSignalHandlers();
  delscreen(terminal_);
  std::setlocale(LC_CTYPE, oldLocale_.c_str());
}

void TerminalSession::screenChanged(const Screen& screen) {
  // Copies of the screen a dialogue keeps, and text written while the map
  // is shown, are not what the terminal shows.
  if (&screen != &machine_.screen || machine_.graphics.shown()) {
    return;
  }
  {
    std::lock_guard lock(copyMutex_);
    copy_ = screen;
    copyFresh_ = true;
  }
  copyChanged_.notify_one();
}

void TerminalSession::showWhileWorking() {
  std::unique_lock lock(copyMutex_);
  for (;;) {
    copyChanged_.wait(lock, [&] { return stopping_ || copyFresh_; });
    if (stopping_) {
      return;
    }
    const Screen text = copy_;
    copyFresh_ = false;
    lock.unlock();
    {
      std::lock_guard terminal(terminalMutex_);
      // A key read since the copy was made drew a newer screen.
      if (taken_ && text.version() > shownVersion_) {
        render(text, false);
      }
    }
    lock.lock();
    copyChanged_.wait_for(lock, WorkingRedrawInterval, [&] { return stopping_; });
  }
}

void TerminalSession::stopShowingWhileWorking() {
  {
    std::lock_guard lock(copyMutex_);
    stopping_ = true;
  }
  copyChanged_.notify_one();
  if (worker_.joinable()) {
    worker_.join();
  }
}

void TerminalSession::giveBack() {
  std::lock_guard terminal(terminalMutex_);
  if (!taken_) {
    return;
  }
  taken_ = false;
  if (protocol_ == GraphicsProtocol::Kitty) {
    writeAll(KittyDeleteAll);  // kitty keeps its pictures apart from the text
  }
  endwin();
  g_restore.taken = 0;
}

void TerminalSession::setUpColours(bool mono) {
  if (mono || !has_colors()) {
    return;
  }
  start_color();
  mode_ = chooseColourMode(false, true, COLORS, COLOR_PAIRS);
  if (mode_ == ColourMode::Mono) {
    return;
  }
  assume_default_colors(terminalColour(0), terminalColour(0));
  for (int pair = 1; pair < colourPairCount(mode_); ++pair) {
    PairColours colours = pairColours(mode_, pair);
    init_pair(static_cast<short>(pair), static_cast<short>(colours.fg),
              static_cast<short>(colours.bg));
  }
}

Key TerminalSession::readKey() {
  std::lock_guard terminal(terminalMutex_);
  if (!taken_) {
    throw ProgramEnded{InterruptStatus};
  }
  for (;;) {
    takeEvents();
    render();
    if (!keys_.empty()) {
      Key key = std::move(keys_.front());
      keys_.pop_front();
      return key;
    }
    readInput(!decoder_.holding());
  }
}

void TerminalSession::tone() {
  std::lock_guard terminal(terminalMutex_);
  if (taken_) {
    beep();
  }
}

void TerminalSession::present() {
  std::lock_guard terminal(terminalMutex_);
  if (!taken_) {
    return;
  }
  while (readInput(false)) {
  }
  takeEvents();
  render();
}

bool TerminalSession::keyWaiting() {
  present();
  std::lock_guard terminal(terminalMutex_);
  return !keys_.empty();
}

bool TerminalSession::readInput(bool wait) {
  // After an ESC, and inside a key's sequence or a terminal's reply, give
  // the rest time to arrive, so that a sequence split between reads is
  // still taken whole and a lone ESC is the ESC key.
  wtimeout(stdscr, wait ? -1 : std::max(decoder_.waitMs(), 0));
  // A SIGINT that came while the screen was drawn is taken before the wait
  // begins: one that comes during the wait ends it (no SA_RESTART), so only
  // the few instructions from here to the read are left where it would
  // wait for the next key.
  if (wait && g_interruptRequested != 0) {
    return false;
  }
  wint_t ch = 0;
  errno = 0;
  const int status = wget_wch(stdscr, &ch);
  if (status == KEY_CODE_YES) {
    decoder_.keyCode(static_cast<int>(ch));
  } else if (status == OK) {
    decoder_.character(static_cast<char32_t>(ch));
  } else if (!wait) {
    decoder_.idle();
    return false;
  } else {
    // A wait that ends with nothing: a signal, or the terminal gone.
    if (errno != EINTR && (terminalHungUp() || ++failedReads_ >= MaxFailedReads)) {
      giveBack();
      throw ProgramEnded{HangUpStatus};
    }
    return false;
  }
  failedReads_ = 0;
  return true;
}

void TerminalSession::takeEvents() {
  if (g_interruptRequested != 0) {
    g_interruptRequested = 0;
    keys_.push_back(keys::CtrlC);
  }
  while (auto event = decoder_.next()) {
    switch (event->kind) {
      case TerminalEvent::Kind::Interrupted:
        // The question it leads to could not be seen on a terminal too
        // small for the screen: there it ends the run at once.
        if (!fits()) {
          giveBack();
          throw ProgramEnded{InterruptStatus};
        }
        keys_.push_back(keys::CtrlC);
        break;
      case TerminalEvent::Kind::Resized:
        dirty_ = true;
        break;
      case TerminalEvent::Kind::Pressed:
        // Keys typed while the screen cannot be seen are dropped.
        if (fits()) {
          keys_.push_back(std::move(event->key));
        }
        break;
    }
  }
}

void TerminalSession::render() {
  // A monochrome terminal never shows the graphics screen.
  render(machine_.screen, machine_.graphics.shown() && mode_ != ColourMode::Mono);
}

void TerminalSession::render(const Screen& screen, bool graphicsNow) {
  const GraphicsScreen& graphics = machine_.graphics;
  const int lines = getmaxy(stdscr);
  const int cols = getmaxx(stdscr);
  const bool fitsNow = screenFits(lines, cols);
  const bool changed =
      fitsNow && (graphicsNow != shownGraphics_ ||
                  (graphicsNow ? graphics.version() != shownGraphicsVersion_
                               : screen.version() != shownVersion_ ||
                                     screen.border() != shownBorder_));
  if (!dirty_ && fitsNow == shownFits_ && !changed) {
    return;
  }
  const bool pictureNow = fitsNow && graphicsNow && pictureFits(lines);
  // A picture sent through a pixel protocol is no part of the terminal
  // library's idea of the screen: whatever comes after it starts from a
  // cleared terminal. A new sixel picture covers the old one; a kitty
  // picture is laid over it, so the old one goes first.
  if (shownPicture_ && protocol_ == GraphicsProtocol::Kitty) {
    writeAll(KittyDeleteAll);
  }
  if ((shownPicture_ && !pictureNow) || dirty_) {
    clearok(stdscr, TRUE);
  }
  dirty_ = false;
  shownPicture_ = pictureNow;
  shownFits_ = fitsNow;
  shownGraphics_ = graphicsNow;
  shownVersion_ = screen.version();
  shownBorder_ = screen.border();
  if (graphicsNow) {
    shownGraphicsVersion_ = graphics.version();
  }
  if (!fitsNow) {
    drawEnlargeRequest(lines, cols);
  } else if (graphicsNow) {
    drawGraphics(lines, cols, pictureNow);
  } else {
    drawText(screen, lines, cols);
  }
  wrefresh(stdscr);
  if (pictureNow) {
    const auto [width, height] = terminalPixels();
    std::fflush(stdout);
    writeAll("\x1b[H");
    const CellPixels cell{width / std::max(cols, 1), height / std::max(lines, 1)};
    writeAll(renderPixels(graphics, protocol_, pixelScale(width, height, lines), cell));
  }
}

bool TerminalSession::pictureFits(int lines) const {
  if (protocol_ == GraphicsProtocol::Blocks) {
    return false;
  }
  const auto [width, height] = terminalPixels();
  return pictureRoom(width, height, lines);
}

// The graphics screen: as a picture the terminal is blanked here and the
// picture sent after it (render); as block art it takes the largest area
// of the text screen's proportion, the rest black.
void TerminalSession::drawGraphics(int lines, int cols, bool picture) {
  const CellLook black = pictureLook(mode_, 0, 0);
  GraphicsArea area{0, 0};
  BlockArt art;
  if (!picture) {
    area = blockArea(lines, cols);
    art = renderBlocks(machine_.graphics, area.cols, area.rows, symbols_);
  }
  for (int y = 0; y < lines; ++y) {
    for (int x = 0; x < cols; ++x) {
      if (y < area.rows && x < area.cols) {
        const BlockCell& cell = art.at(x, y);
        put(y, x, cell.ch,
            pictureLook(mode_, PicturePcColours[cell.fg & 3],
                        PicturePcColours[cell.bg & 3]));
      } else {
        put(y, x, ' ', black);
      }
    }
  }
  curs_set(0);
}

void TerminalSession::put(int y, int x, char32_t ch, CellLook look) {
  const wchar_t text[2] = {static_cast<wchar_t>(ch), L'\0'};
  cchar_t cell;
  setcchar(&cell, text, look.bold ? A_BOLD : A_NORMAL, static_cast<short>(look.pair),
           nullptr);
  mvwadd_wch(stdscr, y, x, &cell);
}

// The text screen at the top left, the rest of the terminal in the border
// colour, the cursor where the screen has it (after a write into column 80
// it waits there for the wrap).
void TerminalSession::drawText(const Screen& screen, int lines, int cols) {
  for (int row = 1; row <= Screen::Rows; ++row) {
    for (int col = 1; col <= Screen::Cols; ++col) {
      const Cell& cell = screen.cell(row, col);
      put(row - 1, col - 1, cp437ToUnicode(cell.ch), cellLook(mode_, cell.fg, cell.bg));
    }
  }
  const CellLook border = borderLook(mode_, screen.border());
  for (int y = 0; y < lines; ++y) {
    for (int x = y < Screen::Rows ? Screen::Cols : 0; x < cols; ++x) {
      put(y, x, ' ', border);
    }
  }
  curs_set(1);
  wmove(stdscr, screen.cursorRow() - 1, std::min(screen.cursorCol(), Screen::Cols) - 1);
}

void TerminalSession::drawEnlargeRequest(int lines, int cols) {
  werase(stdscr);
  const CellLook look = cellLook(mode_, 7, 0);
  int y = 0;
  for (const std::string& row : enlargeRequest(lines, cols)) {
    int x = 0;
    for (char c : row) {
      put(y, x++, static_cast<unsigned char>(c), look);
    }
    ++y;
  }
  curs_set(0);
}

TerminalConsole::TerminalConsole(Machine& machine, bool mono)
    : session_(std::make_unique<TerminalSession>(machine, mono)) {}

TerminalConsole::~TerminalConsole() = default;

bool TerminalConsole::colourAvailable() const { return session_->colourAvailable(); }
Key TerminalConsole::readKey() { return session_->readKey(); }
bool TerminalConsole::keyWaiting() { return session_->keyWaiting(); }
void TerminalConsole::tone() { session_->tone(); }
void TerminalConsole::present() { session_->present(); }

}  // namespace kora
