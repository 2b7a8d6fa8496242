#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace kora {

// One value for a picture field: a number or a text. Texts are held by
// view, so a PictureValue lives only as long as the text it was made from
// (a braced list in a call is fine).
class PictureValue {
 public:
  template <class T>
  requires std::is_arithmetic_v<T> PictureValue(T v)
      : isNumber_(true), number_(static_cast<double>(v)) {}
  PictureValue(std::string_view t) : text_(t) {}
  PictureValue(const char* t) : text_(t) {}
  PictureValue(const std::string& t) : text_(t) {}

  bool isNumber() const { return isNumber_; }
  double number() const { return number_; }
  std::string_view text() const { return text_; }

 private:
  bool isNumber_ = false;
  double number_ = 0;
  std::string_view text_;
};

// Formats `values` with a picture, as tables on the screen do. The picture
// is copied character by character except for its fields, which take the
// values left to right:
//
//  "#"     a digit position of a number field; "." followed by "#" is the
//          field's decimal point. The number is rounded to the digits after
//          the point (an exact half away from zero, as printed tables
//          always round: 4.5 in "#" shows 5) and right-aligned; a number below 1 shows "0" before
//          the point when there is a position for it ("0.50"), a negative
//          number needs one position for its "-", and a number that rounds
//          to zero shows no "-". "###.##" with 3.14159 gives "  3.14".
//  ","     between digit positions: a digit position too, and the integer
//          digits are written in groups of three with "," between them.
//          "##,####" with 1234567.4 is too wide; with 12345 it gives " 12,345".
//  "^^^^"  right after a number field: exponent form. The exponent ("E",
//          sign, two digits) takes the four "^" positions and every digit
//          position before the point holds a mantissa digit: "###.##^^^^"
//          with 9.75 gives "975.00E-02". A negative number gives its "-" the
//          first position and one mantissa digit fewer: -9.75 gives
//          "-97.50E-01", and in "#.##^^^^" -1 gives "-.10E+01"; a field with
//          no position before the point cannot show a negative number.
//          Zero gives "  0.00E+00".
//  "\ \"   a backslash, n spaces, a backslash: a text left-aligned in exactly
//          n + 2 characters, cut or padded with spaces.
//  "&"     a whole text.
//
// A number too wide for its field, or whose exponent needs three digits, is
// written as "%" followed by the number in the number form (" 1234567 ").
// A number given for a text field is written as its number form; a text
// given for a number field is written whole.
// When the values run out, the result ends before the next field; when the
// picture runs out first, it is used again from its start.
std::string formatPicture(std::string_view picture,
                          std::initializer_list<PictureValue> values);

}  // namespace kora
