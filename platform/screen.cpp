/*
 * Keeps the cell grid and moves the cursor as text is written. Printing goes character by
 * character through putChar and newLine, which share the cursor and current colours. A text is
 * reported at its end and also at each line ended on the way, so a watcher can see it half
 * written.
 */
#include "platform/screen.h"

#include <algorithm>

#include "platform/cp437.h"

namespace kora {

Screen::Screen() { clear(); }

void Screen::clear() {
  cells_.fill(Cell{' ', fg_, bg_});
  row_ = 1;
  col_ = 1;
  changed();
}

void Screen::locate(int row, int col) {
  row_ = std::clamp(row, 1, Rows);
  col_ = std::clamp(col, 1, Cols);
  changed();
}

void Screen::restore(const Screen& saved) {
  // The assignment overwrites version and watcher as well, so both are taken first. Counting on
  // from the larger version gives a number neither screen had: 7 here and 12 saved end as 13.
  const std::uint64_t version = std::max(version_, saved.version_);
  ScreenWatcher* watcher = watcher_;
  *this = saved;
  watcher_ = watcher;
  version_ = version;
  changed();
}

// Only cells written or blanked later take these colours, so no change is reported.
void Screen::setColours(int fg, int bg) {
  fg_ = static_cast<std::uint8_t>(fg & 15);
  bg_ = static_cast<std::uint8_t>(bg & 7);
}

void Screen::setBorder(int border) {
  border_ = static_cast<std::uint8_t>(border & 15);
  changed();
}

void Screen::scrollBody() {
  std::copy(cells_.begin() + Cols, cells_.begin() + 24 * Cols, cells_.begin());
  std::fill(cells_.begin() + 23 * Cols, cells_.begin() + 24 * Cols,
            Cell{' ', fg_, bg_});
}

void Screen::newLine() {
  col_ = 1;
  if (row_ == 24) {
    scrollBody();
  } else if (row_ < 24) {
    // On row 25 neither branch applies: the cursor returns to column 1 and later text overwrites
    // the row.
    ++row_;
  }
  changed();
}

void Screen::putChar(std::uint8_t ch) {
  if (col_ > Cols) {
    if (row_ == Rows) {
      return;  // the bottom line does not wrap: text past column 80 is lost
    }
    newLine();
  }
  cells_[index(row_, col_)] = Cell{ch, fg_, bg_};
  ++col_;
}

void Screen::print(std::string_view cp437) {
  for (char c : cp437) {
    if (c == '\r') {
      newLine();
    } else {
      putChar(static_cast<std::uint8_t>(c));
    }
  }
  changed();
}

std::string Screen::rowText(int row) const {
  std::string text(Cols, ' ');
  for (int col = 1; col <= Cols; ++col) {
    text[static_cast<std::size_t>(col - 1)] = static_cast<char>(cell(row, col).ch);
  }
  return text;
}

std::string Screen::rowUtf8(int row) const {
  std::string text = rowText(row);
  auto end = text.find_last_not_of(' ');
  text.resize(end == std::string::npos ? 0 : end + 1);
  return cp437ToUtf8(text);
}

}  // namespace kora
