#include "frontends/terminal/terminal_keys.h"

#define NCURSES_NOMACROS 1
#include <curses.h>

#include "platform/cp437.h"

namespace kora {

namespace {

constexpr char32_t CtrlC = 3;
constexpr char32_t Bel = 7;
constexpr char32_t Can = 24;  // CAN and SUB cancel a sequence
constexpr char32_t Sub = 26;
constexpr char32_t Esc = 27;
constexpr char32_t Del = 127;
// Longer parameter strings belong to no key of the program.
constexpr std::size_t MaxParameters = 16;

// Final characters of ESC "[" and ESC "O" sequences for the cursor keys.
int cursorScanCode(char32_t final) {
  switch (final) {
    case 'A':
      return 72;
    case 'B':
      return 80;
    case 'C':
      return 77;
    case 'D':
      return 75;
    case 'H':
      return 71;
    case 'F':
      return 79;
    default:
      return 0;
  }
}

// ESC "[" n "~": the editing keys and the function keys of VT terminals.
int vtScanCode(int n) {
  switch (n) {
    case 1:
    case 7:
      return 71;  // Home
    case 2:
      return 82;  // Ins
    case 3:
      return 83;  // Del
    case 4:
    case 8:
      return 79;  // End
    case 5:
      return 73;  // PgUp
    case 6:
      return 81;  // PgDn
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return 59 + (n - 11);  // F1-F5
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return 64 + (n - 17);  // F6-F10
    default:
      return 0;
  }
}

// The PC scan code of a key the terminal library names, 0 for none.
int scanCodeFor(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(10)) {
    return 59 + (code - KEY_F(1));
  }
  switch (code) {
    case KEY_UP:
      return 72;
    case KEY_DOWN:
      return 80;
    case KEY_LEFT:
      return 75;
    case KEY_RIGHT:
      return 77;
    case KEY_HOME:
    case KEY_A1:    // keypad upper left
    case KEY_FIND:  // the Home key of VT220-style keyboards
      return 71;
    case KEY_END:
    case KEY_C1:      // keypad lower left
    case KEY_SELECT:  // the End key of VT220-style keyboards
      return 79;
    case KEY_PPAGE:
    case KEY_A3:
      return 73;
    case KEY_NPAGE:
    case KEY_C3:
      return 81;
    case KEY_IC:
      return 82;
    case KEY_DC:
      return 83;
    default:
      return 0;
  }
}

}  // namespace

void KeyDecoder::ground(char32_t ch) {
  switch (ch) {
    case CtrlC:
      out_.push_back({TerminalEvent::Kind::Interrupted, {}});
      return;
    case '\r':
    case '\n':
      emitKey(keys::Return);
      return;
    case '\b':
    case Del:
      emitKey(keys::Backspace);
      return;
    case Esc:
      state_ = State::Escape;
      return;
    case 0:
      return;  // Ctrl-Space: no character, and "\0" alone is no key
    default:
      break;
  }
  if (ch < 32) {
    emitKey(Key(1, static_cast<char>(ch)));  // Tab and the Ctrl-letters, as on the PC
    return;
  }
  if (auto code = unicodeToCp437(ch)) {
    emitKey(Key(1, static_cast<char>(*code)));
  }
}

// The character after ESC.
void KeyDecoder::escape(char32_t ch) {
  switch (ch) {
    case '[':
      state_ = State::Csi;
      parameters_.clear();
      return;
    case 'O':
      state_ = State::Ss3;
      return;
    case ']':  // OSC: a colour or title reply
    case 'P':  // DCS: a terminal's reply string
    case '_':  // APC: the graphics protocols' replies
      state_ = State::String;
      return;
    default:
      state_ = State::Ground;
      emitKey(keys::Escape);
      ground(ch);
      return;
  }
}

void KeyDecoder::character(char32_t ch) {
  switch (state_) {
    case State::Ground:
      ground(ch);
      return;
    case State::Escape:
      escape(ch);
      return;
    case State::Csi:
      if (ch >= 0x20 && ch <= 0x3F) {  // parameter and intermediate bytes
        if (parameters_.size() < MaxParameters) {
          parameters_ += static_cast<char>(ch);
        }
        return;
      }
      state_ = State::Ground;
      if (ch >= 0x40 && ch <= 0x7E) {
        finishCsi(ch);
      } else if (ch != Can && ch != Sub) {
        ground(ch);  // not a sequence after all: it is dropped, the character kept
      }
      return;
    case State::Ss3:
      state_ = State::Ground;
      finishSs3(ch);
      return;
    case State::String:
      // Everything up to the string terminator belongs to the string.
      if (ch == Esc) {
        state_ = State::StringEscape;
      } else if (ch == Bel || ch == Can || ch == Sub) {
        state_ = State::Ground;
      }
      return;
    case State::StringEscape:
      if (ch == '\\') {
        state_ = State::Ground;  // ESC and a backslash: the string terminator
      } else if (ch != Esc) {
        escape(ch);  // an ESC that begins something new ends the string too
      }
      return;
    case State::MouseReport:
      // The button, column and row of the report, then "M" or "m".
      if ((ch >= '0' && ch <= '9') || ch == ';') {
        return;
      }
      state_ = State::Ground;
      if (ch != 'M' && ch != 'm') {
        ground(ch);
      }
      return;
  }
}

void KeyDecoder::finishCsi(char32_t final) {
  if (final != '~') {
    if (parameters_.empty() || parameters_ == "1") {
      if (int scan = cursorScanCode(final); scan != 0) {
        emitKey(keys::scan(scan));
      }
    }
    return;
  }
  if (parameters_.empty() || parameters_.size() > 2 ||
      parameters_.find_first_not_of("0123456789") != std::string::npos) {
    return;  // a key with a modifier, or one the program has no code for
  }
  if (int scan = vtScanCode(std::stoi(parameters_)); scan != 0) {
    emitKey(keys::scan(scan));
  }
}

void KeyDecoder::finishSs3(char32_t final) {
  if (int scan = cursorScanCode(final); scan != 0) {
    emitKey(keys::scan(scan));
  } else if (final >= 'P' && final <= 'S') {
    emitKey(keys::scan(59 + static_cast<int>(final - 'P')));  // F1-F4
  } else if (final == 'M') {
    emitKey(keys::Return);  // keypad Enter
  } else if (final >= 'j' && final <= 'y') {
    // The keypad's other keys: * + , - . / and the digits 0-9.
    emitKey(Key(1, "*+,-./0123456789"[final - 'j']));
  } else {
    // ESC then O typed: both as they are, then the character.
    emitKey(keys::Escape);
    emitKey("O");
    ground(final);
  }
}

void KeyDecoder::keyCode(int code) {
  if (code == KEY_RESIZE) {
    out_.push_back({TerminalEvent::Kind::Resized, {}});
    return;  // a resize does not break a sequence that is being read
  }
  if (state_ == State::String || state_ == State::StringEscape) {
    return;  // bytes of a reply that happen to spell a key
  }
  idle();
  if (code == KEY_MOUSE) {
    state_ = State::MouseReport;
  } else if (code == KEY_ENTER) {
    emitKey(keys::Return);
  } else if (code == KEY_BACKSPACE) {
    emitKey(keys::Backspace);
  } else if (int scan = scanCodeFor(code); scan != 0) {
    emitKey(keys::scan(scan));
  }
}

void KeyDecoder::idle() {
  if (state_ == State::Escape || state_ == State::Ss3) {
    emitKey(keys::Escape);
  }
  if (state_ == State::Ss3) {
    emitKey("O");
  }
  state_ = State::Ground;
}

std::optional<TerminalEvent> KeyDecoder::next() {
  if (out_.empty()) {
    return std::nullopt;
  }
  TerminalEvent event = std::move(out_.front());
  out_.pop_front();
  return event;
}

}  // namespace kora
