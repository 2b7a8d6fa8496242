#include "shell/picture.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>

#include "shell/number_form.h"

namespace kora {

namespace {

struct Field {
  enum Kind { None, Number, FixedText, WholeText } kind = None;
  std::size_t length = 0;  // characters of the picture the field takes
  // Number fields:
  int intPositions = 0;  // "#" and "," before the point
  int decimals = 0;      // "#" after the point
  bool point = false;
  bool thousands = false;
  bool exponent = false;
};

// The field starting at picture[i], or a field of kind None when the
// character there is plain text.
Field fieldAt(std::string_view p, std::size_t i) {
  const std::size_t n = p.size();
  Field f;
  auto digitAt = [&](std::size_t k) { return k < n && p[k] == '#'; };
  if (p[i] == '#' || (p[i] == '.' && digitAt(i + 1))) {
    f.kind = Field::Number;
    std::size_t k = i;
    while (k < n && (p[k] == '#' || (p[k] == ',' && k > i && digitAt(k + 1)))) {
      f.thousands = f.thousands || p[k] == ',';
      ++f.intPositions;
      ++k;
    }
    if (k < n && p[k] == '.' && digitAt(k + 1)) {
      f.point = true;
      ++k;
      while (digitAt(k)) {
        ++f.decimals;
        ++k;
      }
    }
    if (p.substr(k, 4) == "^^^^") {
      f.exponent = true;
      k += 4;
    }
    f.length = k - i;
  } else if (p[i] == '\\') {
    std::size_t k = i + 1;
    while (k < n && p[k] == ' ') {
      ++k;
    }
    if (k < n && p[k] == '\\') {
      f.kind = Field::FixedText;
      f.length = k - i + 1;
    }
  } else if (p[i] == '&') {
    f.kind = Field::WholeText;
    f.length = 1;
  }
  return f;
}

std::string overflow(double v) {
  std::string text = "%";
  return text += numberForm(v);
}

// Picture fields round an exact half away from zero, as printed tables
// always have (4.5 in "#" shows 5, 0.125 in "#.##" shows 0.13). The library
// conversion rounds exact halves to even, so a magnitude lying exactly
// halfway at `precision` digits is moved up by one unit in the last place
// first. Twenty-one more digits show whether a value is exactly halfway: a
// value that is not lies at least one unit in the last place away, which
// shows within seventeen digits after the tie digit.
double halfAwayFromZero(double magnitude, std::chars_format format, int precision) {
  char buf[420];
  auto r = std::to_chars(buf, buf + sizeof buf, magnitude, format, precision + 21);
  if (r.ec != std::errc{}) {
    return magnitude;
  }
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  s = s.substr(0, s.find('e'));
  const std::size_t point = s.find('.');
  if (point == std::string_view::npos) {
    return magnitude;
  }
  std::string_view tail = s.substr(point + 1 + static_cast<std::size_t>(precision));
  if (tail.empty() || tail[0] != '5' ||
      tail.find_first_not_of('0', 1) != std::string_view::npos) {
    return magnitude;
  }
  return std::nextafter(magnitude, HUGE_VAL);
}

std::string fixedNumber(double v, const Field& f) {
  const auto width =
      static_cast<std::size_t>(f.intPositions + (f.point ? 1 + f.decimals : 0));
  if (!std::isfinite(v)) {
    return overflow(v);
  }
  // Every digit of the rounded magnitude: up to 309 before the point.
  std::string digits(320 + static_cast<std::size_t>(f.decimals), '\0');
  const double magnitude =
      halfAwayFromZero(std::fabs(v), std::chars_format::fixed, f.decimals);
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(),
                                  magnitude, std::chars_format::fixed, f.decimals)
                        .ptr;
  digits.resize(static_cast<std::size_t>(end - digits.data()));
  const bool negative = v < 0 && digits.find_first_not_of("0.") != std::string::npos;

  std::string whole = digits.substr(0, digits.find('.'));
  if (whole == "0" && f.intPositions == 0) {
    whole.clear();  // ".##" has no position for the zero
  }
  if (f.thousands) {
    for (std::size_t k = whole.size(); k > 3; k -= 3) {
      whole.insert(k - 3, 1, ',');
    }
  }
  std::string text;
  if (negative) {
    text += '-';
  }
  text += whole;
  if (f.point) {
    text += digits.substr(digits.size() - static_cast<std::size_t>(f.decimals) - 1);
  }
  if (text.size() > width) {
    return overflow(v);
  }
  return std::string(width - text.size(), ' ') + text;
}

std::string exponentNumber(double v, const Field& f) {
  if (!std::isfinite(v)) {
    return overflow(v);
  }
  const std::string pointText = f.point ? "." : "";
  if (v == 0) {
    // Right-aligned like a fixed field, with "0" before the point.
    std::string text(
        static_cast<std::size_t>(f.intPositions > 0 ? f.intPositions - 1 : 0), ' ');
    if (f.intPositions > 0) {
      text += '0';
    }
    text += pointText;
    text.append(static_cast<std::size_t>(f.decimals), '0');
    return text + "E+00";
  }
  const bool negative = v < 0;
  const int intDigits = f.intPositions - (negative ? 1 : 0);
  const int significant = intDigits + f.decimals;
  if (intDigits < 0 || significant == 0) {
    return overflow(v);
  }
  char buf[64];
  const double magnitude =
      halfAwayFromZero(std::fabs(v), std::chars_format::scientific, significant - 1);
  const char* end = std::to_chars(buf, buf + sizeof buf, magnitude,
                                  std::chars_format::scientific, significant - 1)
                        .ptr;
  // buf: "d.ddde+XX" (no point when only one digit).
  const std::string_view s(buf, static_cast<std::size_t>(end - buf));
  const std::size_t e = s.find('e');
  std::string digits(s.substr(0, 1));
  if (e > 1) {
    digits += s.substr(2, e - 2);
  }
  int decimalExponent = 0;
  std::from_chars(s.data() + e + 2, end, decimalExponent);
  if (s[e + 1] == '-') {
    decimalExponent = -decimalExponent;
  }
  // The first mantissa digit stands in the first integer position.
  const int shown = decimalExponent - (intDigits - 1);
  if (shown < -99 || shown > 99) {
    return overflow(v);
  }
  const auto split = static_cast<std::size_t>(intDigits);
  std::string text;
  if (negative) {
    text += '-';
  }
  text += digits.substr(0, split);
  text += pointText;
  text += digits.substr(split);
  text += shown < 0 ? "E-" : "E+";
  const int a = shown < 0 ? -shown : shown;
  text += static_cast<char>('0' + a / 10);
  text += static_cast<char>('0' + a % 10);
  return text;
}

std::string fieldText(const PictureValue& value, const Field& f) {
  if (f.kind == Field::Number) {
    if (!value.isNumber()) {
      return std::string(value.text());
    }
    return f.exponent ? exponentNumber(value.number(), f)
                      : fixedNumber(value.number(), f);
  }
  std::string text =
      value.isNumber() ? numberForm(value.number()) : std::string(value.text());
  if (f.kind == Field::FixedText) {
    text.resize(f.length, ' ');
  }
  return text;
}

}  // namespace

std::string formatPicture(std::string_view picture,
                          std::initializer_list<PictureValue> values) {
  std::string out;
  auto value = values.begin();
  bool anyField = false;
  std::size_t i = 0;
  while (true) {
    if (i == picture.size()) {
      if (value == values.end() || !anyField) {
        return out;
      }
      i = 0;  // more values than fields: the picture again
    }
    const Field f = fieldAt(picture, i);
    if (f.kind == Field::None) {
      out += picture[i++];
      continue;
    }
    if (value == values.end()) {
      return out;
    }
    anyField = true;
    out += fieldText(*value++, f);
    i += f.length;
  }
}

}  // namespace kora
