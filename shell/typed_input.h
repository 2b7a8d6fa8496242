#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "shell/session.h"

namespace kora {

// The typed answers every dialogue asks through. Each routine writes its
// prompt at the cursor (then "? ", as readLine does) and reads one line; an
// answer it cannot take sounds the tone, blanks the rows the answer took
// and asks again on the same row. So a slip never ends the run and never
// loses what was typed before the question.
//
// An answer is refused when an item is not a number ("abc", "12abc"), or a
// number lies beyond the 32-bit reals, or two numbers stand apart by spaces
// alone ("3 4"). Items are separated by commas, with spaces around them or
// not; items not typed read 0; RETURN alone is reported to the caller,
// which gives it the meaning its screen states.

struct TypedReals {
  bool returnAlone = false;  // nothing was typed; every value reads 0
  std::vector<float> values;
};

// `count` reals.
TypedReals askReals(Session& s, std::string_view prompt, int count);
// askReals whose values must also pass `accept` (nodes within a table,
// say); a refused answer is asked again like a non-number.
TypedReals askRealsWhere(Session& s, std::string_view prompt, int count,
                         const std::function<bool(const std::vector<float>&)>& accept);
// One real; RETURN alone reads 0.
float askReal(Session& s, std::string_view prompt);
// One real above 0 (a scale factor, a radius, a convergence): 0, RETURN
// alone and negative answers are asked again as well.
float askPositiveReal(Session& s, std::string_view prompt);

// A data value typed as a whole number (a bound, a value to leave out, a
// changed value): one real rounded to the nearest whole number, halves to
// the even neighbour. Every 32-bit real has its whole number, so nothing
// within that range is refused for its size; RETURN alone reads 0.
double askWholeNumber(Session& s, std::string_view prompt);

// The bounds and meaning of RETURN for a typed count or identifier.
struct CountRange {
  int first = 0;
  int last = 32767;
  // Refuse an answer with a fraction (2.4 as a variable number) instead of
  // rounding it; otherwise halves go to the even neighbour.
  bool wholeOnly = false;
};

// One whole number within the range (rounded as integer quantities are);
// std::nullopt for RETURN alone.
std::optional<std::int16_t> askCount(Session& s, std::string_view prompt,
                                     CountRange range);

// The rule behind askReals, for a line already typed: std::nullopt when an
// item is not a number, lies beyond the 32-bit reals or follows the one
// before it after spaces alone.
std::optional<std::vector<float>> parseTypedReals(std::string_view line, int count);

}  // namespace kora
