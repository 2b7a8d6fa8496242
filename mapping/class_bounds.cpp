#include "mapping/class_bounds.h"

#include <cmath>

#include "shell/rounding.h"

namespace kora {

namespace {

std::optional<std::int16_t> rounded16(float v) {
  const double r = roundHalfEven(static_cast<double>(v));
  if (!(r >= -32768.0 && r <= 32767.0)) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(r);
}

}  // namespace

std::optional<ClassBounds> equalIntervalClasses(const std::vector<float>& values,
                                                int classCount) {
  if (values.empty() || classCount < 1 || classCount > MaxClasses) {
    return std::nullopt;
  }
  ClassBounds c;
  const auto first = rounded16(values[0]);
  if (!first) {
    return std::nullopt;
  }
  c.min = c.max = *first;
  for (std::size_t r = 1; r < values.size(); ++r) {
    const float v = values[r];
    const auto rounded = rounded16(v);
    if (!rounded) {
      return std::nullopt;
    }
    if (v > static_cast<float>(c.max)) {
      c.max = *rounded;
    }
    if (v < static_cast<float>(c.min)) {
      c.min = *rounded;
    }
  }
  // max + 1 and max - min are taken beyond 16 bits, so that a variable
  // running up to 32767 or across the whole range still gets its classes.
  c.b.assign(static_cast<std::size_t>(classCount) + 1, 0.0f);
  c.b[0] = static_cast<float>(c.min);
  const float step =
      static_cast<float>(static_cast<int>(c.max) - static_cast<int>(c.min)) /
      static_cast<float>(classCount);
  for (std::size_t i = 1; i < static_cast<std::size_t>(classCount); ++i) {
    c.b[i] = c.b[i - 1] + step;
  }
  c.b[static_cast<std::size_t>(classCount)] =
      static_cast<float>(static_cast<int>(c.max) + 1);
  return c;
}

int classOf(const ClassBounds& bounds, float value) {
  for (int k = 1; k <= bounds.classCount(); ++k) {
    if (bounds.bound(k) <= value && value < bounds.bound(k + 1)) {
      return k;
    }
  }
  return 0;
}

}  // namespace kora
