#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kora {

// Reads items, one after another, from a typed line or from the text of a
// data file. The same rules serve both:
//
//  - An item starts after any spaces (or tabs) at the cursor.
//  - A numeric item takes the number that starts there (see scanNumber in
//    number_form.h: "12", "-.5", "+3", "1E3"). The cursor then stands right
//    after the number; spaces and one following separator (a comma or a line
//    end: CR LF, CR or LF) are consumed, but nothing else is. So in
//    "12abc,5" the letters are not skipped: the next numeric item starts at
//    "abc", reads 0 and consumes through its comma, and a third item reads 5.
//    Likewise "1 2" holds two numbers.
//  - Where no number starts, the item there reads as 0 and is consumed with
//    its separator: a quoted text whole, anything else up to the next
//    space, comma or line end ("abc 0 0" holds three numbers). An empty field
//    (",," or a line end straight away) is such a field: "1\r\n\r\n" holds
//    two numbers, 1 and 0.
//  - A text item in double quotes is the text between them, commas
//    included; the closing quote, or failing it the line end or the end of
//    the text, ends it. Otherwise it is the text up to the next comma or
//    line end, without trailing spaces. The separator is consumed as above.
//  - Past the end of the text a numeric item reads 0 and a text item "": a
//    field not typed. Data-file readers check atEnd() first (DataFileReader).
class FieldCursor {
 public:
  explicit FieldCursor(std::string_view text) : text_(text) {}

  double number();
  std::string text();

  void skipSpaces();
  bool atEnd() const { return pos_ >= text_.size(); }
  std::size_t position() const { return pos_; }

 private:
  // Consumes spaces and then at most one comma or one line end.
  void endItem();
  std::string_view fieldText();

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Keyboard line input of `count` numbers: items not typed, empty fields and
// fields that are not numbers give 0.
//   "12.5,abc" -> 12.5, 0;  "7" -> 7, 0;  "12abc,5" -> 12, 0.
std::vector<double> parseNumbers(std::string_view line, int count);

}  // namespace kora
