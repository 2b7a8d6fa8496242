/*
 * Divides a regional variable into equal-interval classes and finds the class of a value.
 * equalIntervalClasses builds the bounds, and classOf scans them from the lowest class up.
 */
#include "mapping/class_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "shell/rounding.h"

namespace kora {

std::optional<ClassBounds> equalIntervalClasses(const std::vector<float>& values,
                                                int classCount) {
  if (values.empty() || classCount < 1 || classCount > MaxClasses) {
    return std::nullopt;
  }
  ClassBounds c;
  c.min = c.max = roundHalfEven(static_cast<double>(values[0]));
  float largest = values[0];
  for (std::size_t r = 1; r < values.size(); ++r) {
    const float v = values[r];
    const double rounded = roundHalfEven(static_cast<double>(v));
    if (static_cast<double>(v) > c.max) {
      c.max = rounded;
    }
    if (static_cast<double>(v) < c.min) {
      c.min = rounded;
    }
    largest = std::max(largest, v);
  }
  c.b.assign(static_cast<std::size_t>(classCount) + 1, 0.0f);
  c.b[0] = static_cast<float>(c.min);
  // Values from 10 to 50 in 4 classes give a step of 10 and bounds 10, 20, 30, 40, with 51 on top.
  const float step = static_cast<float>(c.max - c.min) / static_cast<float>(classCount);
  for (std::size_t i = 1; i < static_cast<std::size_t>(classCount); ++i) {
    c.b[i] = c.b[i - 1] + step;
  }
  float top = static_cast<float>(c.max + 1);
  // With a largest value of 16777216, max + 1 rounds back to 16777216 as a float, so the top
  // becomes 16777218.
  if (!(top > largest)) {
    top = std::nextafter(largest, std::numeric_limits<float>::infinity());
  }
  c.b[static_cast<std::size_t>(classCount)] = top;
  return c;
}

int classOf(const ClassBounds& bounds, float value) {
  for (int k = 1; k <= bounds.classCount(); ++k) {
    // Intervals of no width match nothing: if every value is 5, three classes have bounds 5, 5, 5,
    // 6 and 5 falls in class 3.
    if (bounds.bound(k) <= value && value < bounds.bound(k + 1)) {
      return k;
    }
  }
  return 0;
}

}  // namespace kora
