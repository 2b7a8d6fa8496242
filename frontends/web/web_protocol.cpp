/*
 * Turns the machine's screens into framed messages, cuts frames back out of a byte stream, and
 * turns the page's key messages into the program's keys. ScreenEncoder compares the machine with
 * its record of what was last sent and updates that record while it encodes, so its output must be
 * delivered whole and in order: a lost Text frame would leave the page wrong until those cells
 * change again. FrameReader is fed by append and then asked for frames until it has none. Numbers
 * wider than a byte go through put16, put32 and get, least significant byte first.
 */
#include "frontends/web/web_protocol.h"

#include <charconv>

#include "platform/cp437.h"

namespace kora::web {

namespace {

void put16(std::string& out, std::size_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    out += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
}

// Reads from the highest byte down, so the bytes 34 12 (hex) with width 2 give 0x1234. The cast to
// unsigned char keeps a byte of 0x80 or more from being sign-extended over the rest. Nothing is
// checked here: the caller makes sure that at + width lies within bytes.
std::uint32_t get(std::string_view bytes, std::size_t at, int width) {
  std::uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) {
    v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return v;
}

constexpr std::size_t CellCount = Screen::Rows * Screen::Cols;
// Unchanged cells up to this many between two changed ones are sent again
// rather than starting a new run: a run's header costs 4 bytes, a cell 3.
constexpr std::size_t RunGap = 1;

// Index i counts cells row by row from 0, while Screen counts rows and columns from 1: with 80
// columns, i = 81 is row 2, column 2.
const Cell& screenCell(const Screen& screen, std::size_t i) {
  return screen.cell(static_cast<int>(i / Screen::Cols) + 1,
                     static_cast<int>(i % Screen::Cols) + 1);
}

}  // namespace

// The length counts the payload alone, without the header: a Mode frame with its one payload byte
// is 6 bytes long and announces 1.
std::string frame(Message type, std::string_view payload) {
  std::string out;
  out.reserve(FrameHeader + payload.size());
  out += static_cast<char>(type);
  put32(out, static_cast<std::uint32_t>(payload.size()));
  out.append(payload);
  return out;
}

std::optional<std::string> FrameReader::next() {
  if (broken_ || buffer_.size() < FrameHeader) {
    return std::nullopt;
  }
  const std::uint32_t length = get(buffer_, 1, 4);
  // Checked before waiting for the payload, so a senseless length is not taken as a reason to go
  // on collecting bytes. Once broken_ is set, the place where the next frame starts is lost, and
  // next yields nothing for good.
  if (length > MaxPayload) {
    broken_ = true;
    return std::nullopt;
  }
  if (buffer_.size() < FrameHeader + length) {
    return std::nullopt;
  }
  std::string message;
  message += buffer_[0];
  message.append(buffer_, FrameHeader, length);
  buffer_.erase(0, FrameHeader + length);
  return message;
}

std::string ScreenEncoder::textChanges(const Screen& screen) {
  std::string runs;
  std::size_t i = 0;
  while (i < CellCount) {
    if (sentText_ && screenCell(screen, i) == cells_[i]) {
      ++i;
      continue;
    }
    // A run from i to the last changed cell not followed by a gap wider
    // than RunGap.
    std::size_t end = i + 1;
    // While end moves ahead, last marks the latest changed cell. If cells 10 and 12 changed, end -
    // last is 2 at cell 12, so one run of 3 cells goes out: 13 bytes against 14 for two runs. If
    // 10 and 13 changed, the loop stops at 13 and a new run starts there.
    std::size_t last = i;
    while (end < CellCount && end - last <= RunGap + 1) {
      if (!sentText_ || !(screenCell(screen, end) == cells_[end])) {
        last = end;
      }
      ++end;
    }
    put16(runs, i);
    put16(runs, last - i + 1);
    for (std::size_t k = i; k <= last; ++k) {
      const Cell& c = screenCell(screen, k);
      runs += static_cast<char>(c.ch);
      runs += static_cast<char>(c.fg);
      runs += static_cast<char>(c.bg);
      cells_[k] = c;
    }
    i = last + 1;
  }
  // After the last column the cursor counts as one column past it, and anything further is sent as
  // that same place; this keeps the value within the one byte and the range that the page expects.
  const int col = std::min(screen.cursorCol(), Screen::Cols + 1);
  if (runs.empty() && screen.border() == border_ && screen.cursorRow() == cursorRow_ &&
      col == cursorCol_) {
    return {};
  }
  sentText_ = true;
  border_ = screen.border();
  cursorRow_ = screen.cursorRow();
  cursorCol_ = col;
  std::string payload;
  payload += static_cast<char>(border_);
  payload += static_cast<char>(cursorRow_);
  payload += static_cast<char>(cursorCol_);
  return frame(Message::Text, payload + runs);
}

std::string ScreenEncoder::update(const Machine& machine) {
  std::string out = textChanges(machine.screen);
  const int mode = machine.graphics.shown() ? 1 : 0;
  // mode_ starts at -1, so the first update sends the mode whichever screen is shown.
  if (mode != mode_) {
    mode_ = mode;
    out += frame(Message::Mode, std::string(1, static_cast<char>(mode)));
  }
  // Drawing on a hidden graphics screen sends nothing. Its version still differs from
  // graphicsVersion_ when the screen is shown next, and the whole picture goes out then, after the
  // Mode frame.
  if (mode == 1 && (!sentGraphics_ || machine.graphics.version() != graphicsVersion_)) {
    sentGraphics_ = true;
    graphicsVersion_ = machine.graphics.version();
    out += frame(Message::Graphics, graphicsPayload(machine.graphics));
  }
  return out;
}

std::string graphicsPayload(const GraphicsScreen& graphics) {
  std::string out;
  out.reserve(GraphicsScreen::Height * GraphicsScreen::BytesPerRow +
              GraphicsScreen::TextRows * GraphicsScreen::TextCols);
  const auto& memory = graphics.memory();
  for (int y = 0; y < GraphicsScreen::Height; ++y) {
    // Rows are fetched through rowOffset because their order in memory need not be the order from
    // top to bottom that the payload has.
    const auto* row = memory.data() + GraphicsScreen::rowOffset(y);
    out.append(reinterpret_cast<const char*>(row), GraphicsScreen::BytesPerRow);
  }
  for (int row = 1; row <= GraphicsScreen::TextRows; ++row) {
    out += graphics.rowText(row);
  }
  return out;
}

std::string readyPayload(int screen, int beeps) {
  std::string out;
  put32(out, static_cast<std::uint32_t>(screen));
  put32(out, static_cast<std::uint32_t>(beeps));
  return out;
}

bool PageText::apply(std::string_view payload) {
  if (payload.size() < 3) {
    return false;
  }
  border = static_cast<unsigned char>(payload[0]);
  cursorRow = static_cast<unsigned char>(payload[1]);
  cursorCol = static_cast<unsigned char>(payload[2]);
  std::size_t at = 3;
  while (at < payload.size()) {
    if (payload.size() - at < 4) {
      return false;
    }
    const std::size_t start = get(payload, at, 2);
    const std::size_t count = get(payload, at + 2, 2);
    at += 4;
    // Both bounds are checked before a cell is written: the run must end within the screen and its
    // bytes must all be there. Runs before a malformed one have been applied by the time false is
    // returned.
    if (start + count > CellCount || payload.size() - at < 3 * count) {
      return false;
    }
    for (std::size_t k = 0; k < count; ++k, at += 3) {
      cells[start + k] = Cell{static_cast<std::uint8_t>(payload[at]),
                              static_cast<std::uint8_t>(payload[at + 1]),
                              static_cast<std::uint8_t>(payload[at + 2])};
    }
  }
  return true;
}

namespace {

// The PC scan codes of the keys the page sends without a character.
bool knownScanCode(int code) {
  return (code >= 59 && code <= 68) || code == 71 || code == 72 || code == 73 ||
         code == 75 || code == 77 || code == 79 || code == 80 || code == 81 ||
         code == 82 || code == 83;
}

// The one code point of a UTF-8 text, or nothing when it holds another
// number of characters or is malformed.
std::optional<char32_t> singleCodePoint(std::string_view s) {
  if (s.empty()) {
    return std::nullopt;
  }
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t length = b0 < 0x80         ? 1
                       : (b0 >> 5) == 6  ? 2
                       : (b0 >> 4) == 14 ? 3
                       : (b0 >> 3) == 30 ? 4
                                         : 0;
  if (length == 0 || s.size() != length) {
    return std::nullopt;
  }
  // The mask strips the length marker from the first byte, and each further byte adds 6 bits. For
  // C3 A9, length is 2 and the mask 0x1F: 3 shifted by 6, plus 0x29, gives 0xE9.
  char32_t cp = length == 1 ? b0 : b0 & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b >> 6) != 2) {
      return std::nullopt;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  return cp;
}

}  // namespace

std::optional<Key> keyFromPage(std::string_view message) {
  if (message.size() < 2) {
    return std::nullopt;
  }
  const std::string_view rest = message.substr(1);
  if (message[0] == 's') {
    int code = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
    // from_chars stops at the first character that is no digit, so the end is compared too: "59"
    // passes and "59x" does not.
    if (ec != std::errc{} || end != rest.data() + rest.size() || !knownScanCode(code)) {
      return std::nullopt;
    }
    return keys::scan(code);
  }
  if (message[0] != 'c') {
    return std::nullopt;
  }
  const auto cp = singleCodePoint(rest);
  if (!cp) {
    return std::nullopt;
  }
  // These three control characters are keys of the program and pass as they are; they have to be
  // let through before the next test refuses the other control characters.
  if (*cp == '\r' || *cp == '\b' || *cp == 0x1B) {
    return Key(1, static_cast<char>(*cp));
  }
  if (*cp < 0x20 || *cp == 0x7F) {
    return std::nullopt;
  }
  const auto code = unicodeToCp437(*cp);
  if (!code || *code == 0) {
    return std::nullopt;
  }
  return Key(1, static_cast<char>(*code));
}

}  // namespace kora::web
