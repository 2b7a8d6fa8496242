#include "geobase/polygon_measures.h"

#include <cmath>

namespace kora {

// Every operation below is on float operands and stores a float, so each
// step is rounded to 32 bits; the build does not contract a multiply and an
// add into one fused step (ISO mode), which would round only once.
PolygonMeasures polygonMeasures(std::span<const float> vx, std::span<const float> vy,
                                const std::vector<bool>& cut) {
  PolygonMeasures m;
  const std::size_t n = vx.size() < vy.size() ? vx.size() : vy.size();
  if (n == 0) {
    return m;
  }
  const float x1 = vx[0];
  const float y1 = vy[0];
  float length = 0;
  float sum = 0;
  float sumX = 0;
  float sumY = 0;
  // Edge k runs from vertex k - 1 to vertex k; the last edge closes back to
  // the first vertex.
  for (std::size_t k = 1; k <= n; ++k) {
    const std::size_t a = k - 1;
    const std::size_t b = k % n;
    const float dx = vx[a] - vx[b];
    const float dy = vy[a] - vy[b];
    const float dx2 = dx * dx;
    const float dy2 = dy * dy;
    const float squared = dx2 + dy2;
    if (a >= cut.size() || !cut[a]) {
      length = length + std::sqrt(squared);
    }

    const float xa = vx[a] - x1;
    const float ya = vy[a] - y1;
    const float xb = vx[b] - x1;
    const float yb = vy[b] - y1;
    const float cross1 = ya * xb;
    const float cross2 = yb * xa;
    const float t = cross1 - cross2;
    sum = sum + t;
    const float xs = xa + xb;
    const float ys = ya + yb;
    const float tx = t * xs;
    const float ty = t * ys;
    sumX = sumX + tx;
    sumY = sumY + ty;
  }
  m.perimeter = length;
  const float half = sum / 2.0f;
  m.area = std::fabs(half);
  if (sum != 0.0f) {
    const float triple = 3.0f * sum;
    const float cx = sumX / triple;
    const float cy = sumY / triple;
    m.centroidX = cx + x1;
    m.centroidY = cy + y1;
    m.hasCentroid = std::isfinite(m.centroidX) && std::isfinite(m.centroidY);
  }
  return m;
}

}  // namespace kora
