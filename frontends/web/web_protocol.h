#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys.h"
#include "platform/machine.h"

namespace kora::web {

// The messages between a session's KORA process, the server and the page.
//
// The process and the server speak over a stream socket in frames: one type
// byte, the payload's length as 4 bytes (least significant first), the
// payload. The server hands each frame from the process to the page as one
// binary WebSocket message holding the type byte and the payload, and each
// key from the page to the process as a frame of type Key.
//
// From the process (and the server) to the page:
//   Text      the text screen's changes since the last Text message: border
//             colour, cursor row and column (1-25, 1-81), then runs of cells,
//             each a 2-byte start index (row-major from 0, least significant
//             first), a 2-byte count and for each cell its CP437 character,
//             foreground and background. The first message holds every cell.
//   Graphics  the whole graphics screen: 16000 bytes of pixels, 80 a row
//             from the top, four 2-bit colours a byte with the leftmost in
//             the two most significant bits, then the 1000 characters of its
//             40 x 25 text cells (what traces show). Sent when it changed.
//   Mode      one byte: 1 while the graphics screen is shown, 0 otherwise.
//   Ready     the program waits for a key: the number of that screen (as a
//             trace counts it, from 1) and the tones sounded so far, each 4
//             bytes, least significant first.
//   Tone      a tone sounded (no payload).
//   Hello     from the server: the session's name (text), which names its
//             files in the server's addresses.
//   Ended     from the server: the session's KORA process has ended; why,
//             as text.
// From the server to the process:
//   Key       one key in the program's form (Key).
enum class Message : std::uint8_t {
  Text = 'T',
  Graphics = 'G',
  Mode = 'M',
  Ready = 'R',
  Tone = 'B',
  Hello = 'H',
  Ended = 'E',
  Key = 'K',
};

inline constexpr std::size_t FrameHeader = 5;
// No frame is longer: a graphics frame is the largest.
inline constexpr std::uint32_t MaxPayload = 1 << 20;

std::string frame(Message type, std::string_view payload);

// Cuts whole frames off the front of a byte stream.
class FrameReader {
 public:
  void append(std::string_view bytes) { buffer_.append(bytes); }
  // The next whole frame (type byte and payload, as the page gets it);
  // nothing when it has not all arrived. A frame announcing more than
  // MaxPayload sets broken() and yields nothing more.
  std::optional<std::string> next();
  bool broken() const { return broken_; }

 private:
  std::string buffer_;
  bool broken_ = false;
};

// What the page was last sent, so that only changes go out.
class ScreenEncoder {
 public:
  // The messages that bring the page up to the machine's screens: Text
  // with the changed cells (nothing when none changed), Mode when the shown
  // screen changed, Graphics when it is shown and changed since sent.
  std::string update(const Machine& machine);

 private:
  std::string textChanges(const Screen& screen);

  bool sentText_ = false;
  std::array<Cell, Screen::Rows * Screen::Cols> cells_{};
  int border_ = -1, cursorRow_ = -1, cursorCol_ = -1;
  int mode_ = -1;
  bool sentGraphics_ = false;
  std::uint64_t graphicsVersion_ = 0;
};

std::string readyPayload(int screen, int beeps);

// The graphics screen as a Graphics payload.
std::string graphicsPayload(const GraphicsScreen& graphics);

// What the page holds after the Text payloads it was sent, for tests of
// the encoding (the page's script does the same).
struct PageText {
  std::array<Cell, Screen::Rows * Screen::Cols> cells{};
  int border = 0, cursorRow = 1, cursorCol = 1;
  // False when the payload is malformed.
  bool apply(std::string_view payload);
};

// A key as the page sends it, a WebSocket text message: "c" and one
// character in UTF-8 (RETURN, BACKSPACE and ESC as their control
// characters), or "s" and the decimal PC scan code of a key without a
// character (function, cursor and editing keys). Nothing for anything
// else: a character CP437 lacks, a scan code no key has, a malformed text.
std::optional<Key> keyFromPage(std::string_view message);

}  // namespace kora::web
