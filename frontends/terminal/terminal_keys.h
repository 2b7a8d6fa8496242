#pragma once

#include <deque>
#include <optional>
#include <string>

#include "platform/keys.h"

namespace kora {

// One thing the terminal reported, as the console acts on it.
struct TerminalEvent {
  enum class Kind { Pressed, Resized, Interrupted };
  Kind kind = Kind::Pressed;
  Key key;  // for Kind::Pressed
  bool operator==(const TerminalEvent&) const = default;
};

// Turns what the terminal library reads into the program's keys: each
// character typed (a Unicode code point) and each key the library
// recognised from the terminal's description (its KEY_ code).
//
// Character keys become their CP437 code (others are dropped); CR and LF
// are RETURN, BS and DEL are BACKSPACE, Ctrl-C is an interrupt. An ESC is
// held back until the next input shows whether it began an escape sequence
// that the library did not recognise because the terminal's description
// lacks it: the plain VT forms of the cursor, editing and function keys
// (ESC "[" 2 "~", ESC "O" "P", ...) and the keypad's application mode
// (ESC "O" "M" is its Enter) are decoded here; other ESC "[" sequences
// (keys with Ctrl, Alt or Shift) are dropped whole, whatever their length.
// The terminal's own reports are no keys either and are consumed whole: the
// strings ESC "]" (OSC), ESC "P" (DCS) and ESC "_" (APC), each ended by
// ESC "\" or BEL (a CAN or SUB cancels them), and a mouse report, whose
// ESC "[" "<" the library names KEY_MOUSE and whose rest ("0;1;1M") follows
// as characters.
// `idle()` says nothing more is waiting, so a held ESC was the ESC key
// itself and an unfinished sequence is dropped.
class KeyDecoder {
 public:
  void character(char32_t ch);
  void keyCode(int code);
  void idle();
  // An ESC or an unfinished sequence is held: read on without waiting, then
  // call idle() if nothing comes.
  bool holding() const { return state_ != State::Ground; }
  // Inside a sequence that has begun (more than ESC, or ESC "O"): the rest
  // of a terminal's reply may still be on its way.
  bool insideSequence() const {
    return state_ != State::Ground && state_ != State::Escape && state_ != State::Ss3;
  }
  std::optional<TerminalEvent> next();

  // How long to wait for more input before idle(), in milliseconds: -1 (as
  // long as it takes) when nothing is held; EscapeWaitMs after a lone ESC
  // or ESC "O", which the ESC key itself sends too, so it stays short
  // (the terminal library has waited as long already before it handed
  // over the ESC); SequenceGapMs inside a begun sequence, whose rest is
  // surely on its way.
  int waitMs() const {
    if (state_ == State::Ground) {
      return -1;
    }
    return insideSequence() ? SequenceGapMs : EscapeWaitMs;
  }
  static constexpr int EscapeWaitMs = 25;
  static constexpr int SequenceGapMs = 100;

 private:
  enum class State { Ground, Escape, Csi, Ss3, String, StringEscape, MouseReport };
  void emitKey(Key key) {
    out_.push_back({TerminalEvent::Kind::Pressed, std::move(key)});
  }
  void ground(char32_t ch);
  void finishCsi(char32_t final);
  void finishSs3(char32_t final);
  void escape(char32_t ch);

  State state_ = State::Ground;
  std::string parameters_;  // of the ESC "[" sequence being read
  std::deque<TerminalEvent> out_;
};

}  // namespace kora
