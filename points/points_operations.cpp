/*
 * Derives new point sets from existing ones and measures between two points; the sets passed in
 * are left unchanged.
 */
#include "points/points_operations.h"

#include <cmath>

#include "shell/errors.h"

namespace kora {

PointSet combinePointSets(const PointSet& first, const PointSet& second, int location) {
  // The sizes are added before anything is copied: a total of 32767 passes, 32768 raises the
  // error.
  if (first.x.size() + second.x.size() > 32767) {
    raiseError(err::Overflow, location);
  }
  PointSet combined = first;
  combined.x.insert(combined.x.end(), second.x.begin(), second.x.end());
  combined.y.insert(combined.y.end(), second.y.begin(), second.y.end());
  return combined;
}

PointSet removeMarkedPoints(const PointSet& set, const std::vector<bool>& marked) {
  PointSet kept;
  // `marked` needs at least set.count() entries, as it is indexed without a check.
  for (int i = 1; i <= set.count(); ++i) {
    if (!marked[static_cast<std::size_t>(i - 1)]) {
      kept.add(set.X(i), set.Y(i));
    }
  }
  return kept;
}

float gridDistance(const PointSet& set, int p, int q) {
  const float dx = set.X(p) - set.X(q);
  const float dy = set.Y(p) - set.Y(q);
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace kora
