#pragma once

#include <cstdint>

namespace kora {

// A real assigned to an integer quantity (counts, point, region and
// variable numbers, weights read as integers) goes to the nearest integer,
// halves to the even neighbour: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
double roundHalfEven(double v);

// roundHalfEven into a 16-bit signed integer. A result outside -32768..32767,
// and a value that is not a number, raise error 6 (err::Overflow) at
// `location`.
std::int16_t roundToInt16(double v, int location);

// roundHalfEven into a 32-bit signed integer, for whole-number data values
// (weights) that no file format limits to 16 bits; beyond its range, and
// for a value that is not a number, error 6 at `location`.
std::int32_t roundToInt32(double v, int location);

// A real narrowed to the 32-bit reals the program computes with. A finite
// value beyond the float range, an infinite value and a value that is not a
// number raise error 6 at `location`; values below the float range go to 0
// or the nearest subnormal, as the conversion gives.
float toReal(double v, int location);

}  // namespace kora
