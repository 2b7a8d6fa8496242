#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "shell/line_fields.h"

namespace kora {

// Builds the bytes of a data file. Items written with number() and text()
// are laid out in 14-column print zones: the first item of a line starts in
// column 1, every later one at the next zone start (columns 15, 29, 43 ...)
// at or after the end of the line so far, padded with spaces; an item that
// reaches past a zone start thus pushes the next one into the following
// zone. append() and appendNumber() write at the current position with no
// padding, for formats with their own separators (such as "," between
// values or a single CR between records). Lines end CR LF.
class DataFileWriter {
 public:
  void number(double v);          // a number in the number form, in its zone
  void text(std::string_view t);  // a text item in its zone
  void appendNumber(double v);    // the number form right here
  void append(std::string_view bytes);
  // `t` in double quotes, right here. A double quote or line end inside
  // could not be read back, so they are written as "'" and a space.
  void appendQuoted(std::string_view t);
  void endLine();  // CR LF

  const std::string& bytes() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void toNextZone();
  std::string out_;
  std::size_t lineStart_ = 0;
};

// Reads the items of a data file in order (the rules are those of
// FieldCursor): numbers separated by commas, spaces or line ends in any mix
// (CR LF, LF and CR alone alike), text items in double quotes or up to the
// next comma or line end; an item that is not a number reads as 0. The file
// ends at its last byte or at a Ctrl-Z (code 26), whichever comes first.
// An item asked for at the end (after any spaces) raises error 62
// (err::InputPastEnd) at the reader's location.
//
// The line end after a number is consumed with it, so a file may end with
// one line end after its last number: "1\r\n2\r\n" holds two numbers and is
// then at its end. A further empty line is one more (empty) item:
// "1\r\n2\r\n\r\n" reads 1, 2, 0 and then raises 62.
//
// Numbers come back as doubles, exactly as written; readReal narrows to the
// program's 32-bit reals and readInteger rounds to a 16-bit integer, both
// raising error 6 (err::Overflow) when the value does not fit. A number
// beyond the range of a double also raises error 6.
//
// The reader keeps the bytes and reads them in place, so it is neither
// copied nor moved.
class DataFileReader {
 public:
  DataFileReader(std::string bytes, int location);
  DataFileReader(const DataFileReader&) = delete;
  DataFileReader& operator=(const DataFileReader&) = delete;

  double readNumber();
  float readReal();
  std::int16_t readInteger();
  std::string readText();

  // True when nothing is left to read (Ctrl-Z counts as the end).
  bool atEnd() const { return cursor_.atEnd(); }
  // The location later errors are raised with.
  void setLocation(int location) { location_ = location; }

 private:
  void startItem();
  std::string bytes_;
  FieldCursor cursor_;
  int location_;
};

}  // namespace kora
