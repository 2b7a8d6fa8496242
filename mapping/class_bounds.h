#pragma once

#include <optional>
#include <vector>

namespace kora {

// The most classes of a thematic map.
inline constexpr int MaxClasses = 9;

// Equal-interval classes of a regional variable. Class k (1..NC) holds
// the values from bound(k) up to but not including bound(k + 1); two
// neighbouring classes share their bound.
struct ClassBounds {
  // The smallest and largest value rounded to whole numbers, held as
  // doubles so that every single-precision value has its whole number.
  double min = 0;
  double max = 0;
  std::vector<float> b;  // B(1..NC+1) is b[0..NC]

  int classCount() const { return static_cast<int>(b.size()) - 1; }
  float bound(int k) const { return b[static_cast<std::size_t>(k - 1)]; }
  void setBound(int k, float v) { b[static_cast<std::size_t>(k - 1)] = v; }
};

// The classes of `values` in `classCount` (1..MaxClasses) equal intervals
// from min, the last one a unit wider so that max falls inside it. max and
// min are found by comparing each unrounded value with the rounded
// largest and smallest so far (halves to even). Where max + 1 is not
// above the largest value in single precision (values beyond 2^24), the
// top bound is the next real above that value, so it still falls in the
// last class. std::nullopt when there are no values.
std::optional<ClassBounds> equalIntervalClasses(const std::vector<float>& values,
                                                int classCount);

// The first class k with B(k) <= value < B(k + 1); 0 when there is none.
int classOf(const ClassBounds& bounds, float value);

}  // namespace kora
