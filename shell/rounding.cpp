#include "shell/rounding.h"

#include <cmath>
#include <limits>

#include "shell/errors.h"

namespace kora {

// Done by hand rather than with nearbyint, whose result depends on the
// floating-point rounding mode in force.
double roundHalfEven(double v) {
  const double below = std::floor(v);
  const double fraction = v - below;  // exact for every finite v
  if (fraction > 0.5) {
    return below + 1;
  }
  if (fraction == 0.5) {
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
  }
  return below;  // also NaN and the infinities
}

std::int16_t roundToInt16(double v, int location) {
  const double r = roundHalfEven(v);
  if (!(r >= -32768.0 && r <= 32767.0)) {  // written so that NaN fails
    raiseError(err::Overflow, location);
  }
  return static_cast<std::int16_t>(r);
}

std::int32_t roundToInt32(double v, int location) {
  const double r = roundHalfEven(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) {
    raiseError(err::Overflow, location);
  }
  return static_cast<std::int32_t>(r);
}

float toReal(double v, int location) {
  constexpr double Max = std::numeric_limits<float>::max();
  if (!(std::fabs(v) <= Max)) {
    // Also a value just above the largest float that the conversion would
    // round down to it.
    raiseError(err::Overflow, location);
  }
  return static_cast<float>(v);
}

}  // namespace kora
