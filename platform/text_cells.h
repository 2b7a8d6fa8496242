#pragma once

#include <string_view>

namespace kora {

// A grid of character cells with a cursor, written in CP437: the text
// screen, or the text cells of the graphics screen while a map is shown.
// Rows and columns count from 1.
class TextCells {
 public:
  virtual ~TextCells() = default;
  // Writes text at the cursor. Code 13 ends the line.
  virtual void print(std::string_view cp437) = 0;
  virtual void newLine() = 0;
  virtual void locate(int row, int col) = 0;
  virtual int cursorRow() const = 0;
  // One past the last column after a write into it: the wrap happens at
  // the next character.
  virtual int cursorCol() const = 0;
  virtual int columns() const = 0;
};

}  // namespace kora
