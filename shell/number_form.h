#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kora {

// The number form: how a number is written on the screen and into data
// files. A sign position (" " for zero and positive values, "-" for negative
// ones), the number text, one trailing space:
//   12.5 -> " 12.5 ", 0.5 -> " .5 ", -3 -> "-3 ", 1000000 -> " 1000000 ",
//   3.7f -> " 3.700000047683716 ", 0.0625f -> " 6.25E-002 ".
// The value is written exactly as held: a single-precision value arrives
// converted exactly to double and is not rounded to 7 digits first.
//   - whole numbers below 1e16 in magnitude: their digits;
//   - otherwise the value rounded to 16 significant digits (ties to even),
//     in fixed notation for magnitudes from 0.1 to below 1e16 (no zero before
//     the point, trailing zeros and a bare point dropped), else in exponent
//     form d.ddd...E+ddd with a three-digit exponent.
// Negative zero is written as zero. Values that are not finite (only a
// computation gone wrong produces them) are written "INF", "-INF", "NAN".
std::string numberForm(double v);

// The number form without its trailing space: map labels and messages.
std::string numberText(double v);

// The longest number form is 24 characters ("-1.234567890123457E-308 ").
inline constexpr std::size_t NumberFormMaxSize = 24;

// Writes the number form at `out` (room for NumberFormMaxSize characters)
// and returns the end; the allocation-free core of the two functions above,
// for writers of large files.
char* writeNumberForm(char* out, double v);

// The same bytes as writeNumberForm(out, static_cast<double>(v)), written
// several times faster for the values of large files (distances, lengths,
// coordinates): for values from about 1.8e-12 to 2^24 one fixed-point
// multiply gives the sixteen digits, with no division; the others take the
// double path.
char* writeNumberForm(char* out, float v);

// Reads the number at the start of `text`, if one is there, into `value`
// and returns the count of characters it takes; 0 when `text` does not
// start with a number (then `value` is 0). No spaces are skipped.
// A number is an optional "+" or "-", digits with at most one decimal point
// and at least one digit ("12", "-.5", "+3.", "0.25"), optionally followed by
// "E" or "e", an optional sign and at least one digit ("1E3", "2.5e-2"); an
// "E" without digits after it is not part of the number. A number beyond the
// range of a double gives an infinite value of its sign (the callers report
// it as an overflow); one too small for a double gives zero.
std::size_t scanNumber(std::string_view text, double& value);

}  // namespace kora
