#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_cells.h"

namespace kora {

// One character cell of the text screen: a CP437 code and its colours
// (foreground 0-15, background 0-7, the PC text palette).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool operator==(const Cell&) const = default;
};

class Screen;

// Told of every change of a screen right after it is made, on the thread
// that made it: a front end that shows the screen while the program works.
class ScreenWatcher {
 public:
  virtual ~ScreenWatcher() = default;
  virtual void screenChanged(const Screen& screen) = 0;
};

// The 80 x 25 text screen of the PC console, as a grid of cells with a
// cursor, the current colours and a border colour. Rows and columns count
// from 1. Writing follows the PC rules: text past column 80 wraps to the
// next row; a line end on row 24 scrolls rows 1-24 up one row; row 25 is
// never scrolled and writing on it never ends a line.
class Screen : public TextCells {
 public:
  static constexpr int Rows = 25;
  static constexpr int Cols = 80;

  Screen();

  // Blanks every cell in the current colours; cursor to row 1, column 1.
  void clear();
  void locate(int row, int col) override;
  int cursorRow() const override { return row_; }
  // 81 after a write into column 80: the wrap happens at the next character.
  int cursorCol() const override { return col_; }
  int columns() const override { return Cols; }

  // Writes CP437 text at the cursor. Code 13 ends the line.
  void print(std::string_view cp437) override;
  // Ends the current line.
  void newLine() override;

  // Puts back a screen saved earlier by copying: cells, cursor, colours
  // and border, counted as one change so a front end redraws it. The
  // watcher stays the one this screen has.
  void restore(const Screen& saved);

  void setColours(int fg, int bg);
  void setBorder(int border);
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  int border() const { return border_; }

  const Cell& cell(int row, int col) const { return cells_[index(row, col)]; }
  // The 80 CP437 characters of a row.
  std::string rowText(int row) const;
  // The row in UTF-8 with trailing blanks removed (traces, printouts).
  std::string rowUtf8(int row) const;

  // Counts every change, so a front end can tell when to redraw.
  std::uint64_t version() const { return version_; }
  // The watcher told of each change from now on; none with nullptr. A copy
  // of the screen tells the same watcher of its own changes.
  void setWatcher(ScreenWatcher* watcher) { watcher_ = watcher; }

 private:
  static std::size_t index(int row, int col) {
    return static_cast<std::size_t>((row - 1) * Cols + (col - 1));
  }
  void putChar(std::uint8_t ch);
  void scrollBody();
  void changed() {
    ++version_;
    if (watcher_ != nullptr) {
      watcher_->screenChanged(*this);
    }
  }

  std::array<Cell, Rows * Cols> cells_{};
  int row_ = 1;
  int col_ = 1;
  std::uint8_t fg_ = 7;
  std::uint8_t bg_ = 0;
  std::uint8_t border_ = 0;
  std::uint64_t version_ = 0;
  ScreenWatcher* watcher_ = nullptr;
};

}  // namespace kora
