#include "geobase/region_rings.h"

#include <algorithm>
#include <cmath>

namespace kora {

namespace {

std::uint32_t edgeKey(std::int16_t a, std::int16_t b) {
  return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(a)) << 16) |
         static_cast<std::uint16_t>(b);
}

double twiceSignedArea(const PlaneRing& r) {
  double s = 0;
  const std::size_t n = r.x.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t j = (k + 1) % n;
    s += r.x[k] * r.y[j] - r.x[j] * r.y[k];
  }
  return s;
}

// The distance from (px, py) to the segment a-b.
double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double length2 = dx * dx + dy * dy;
  double t = 0;
  if (length2 > 0) {
    t = std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0);
  }
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// At most this many horizontal lines are tried for one part.
inline constexpr std::size_t MaxLines = 32;

}  // namespace

std::vector<bool> cutEdges(std::span<const std::int16_t> ring) {
  const std::size_t n = ring.size();
  std::vector<bool> cut(n, false);
  std::vector<std::uint32_t> edges;
  edges.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    edges.push_back(edgeKey(ring[k], ring[(k + 1) % n]));
  }
  std::sort(edges.begin(), edges.end());
  for (std::size_t k = 0; k < n; ++k) {
    const std::int16_t a = ring[k];
    const std::int16_t b = ring[(k + 1) % n];
    cut[k] = a != b && std::binary_search(edges.begin(), edges.end(), edgeKey(b, a));
  }
  return cut;
}

std::vector<std::vector<std::int16_t>> ringPieces(std::span<const std::int16_t> ring) {
  const std::vector<bool> cut = cutEdges(ring);
  const std::size_t n = ring.size();
  // The cuts nest like brackets: the edge (a, b) opens a piece and (b, a)
  // closes it. A ring that starts inside a hole sees the closing edge
  // first; it opens the outer ring then, and the hole is what was read
  // before it and after the outer ring, which is the same closed piece.
  struct Open {
    std::vector<std::int16_t> points;
    std::int16_t from = 0;
    std::int16_t to = 0;
  };
  std::vector<Open> open(1);
  std::vector<std::vector<std::int16_t>> pieces;
  auto finish = [&](std::vector<std::int16_t>&& piece) {
    if (piece.size() >= 3) pieces.push_back(std::move(piece));
  };
  for (std::size_t k = 0; k < n; ++k) {
    const std::int16_t a = ring[k];
    const std::int16_t b = ring[(k + 1) % n];
    if (!cut[k]) {
      open.back().points.push_back(a);
    } else if (open.size() > 1 && open.back().from == b && open.back().to == a) {
      finish(std::move(open.back().points));
      open.pop_back();
    } else {
      open.push_back({{}, a, b});
    }
  }
  // Cuts that do not nest (a hand-made ring) leave pieces open: each is
  // read on as part of the piece it left.
  while (open.size() > 1) {
    std::vector<std::int16_t> rest = std::move(open.back().points);
    open.pop_back();
    open.back().points.insert(open.back().points.end(), rest.begin(), rest.end());
  }
  finish(std::move(open.back().points));
  return pieces;
}

bool insideRing(const PlaneRing& ring, double px, double py) {
  bool in = false;
  const std::size_t n = ring.x.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    if ((ring.y[i] > py) != (ring.y[j] > py) &&
        px < ring.x[i] + (py - ring.y[i]) * (ring.x[j] - ring.x[i]) /
                             (ring.y[j] - ring.y[i])) {
      in = !in;
    }
  }
  return in;
}

std::vector<bool> outerPieces(std::span<const PlaneRing> pieces) {
  std::vector<double> areas;
  std::size_t largest = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    areas.push_back(twiceSignedArea(pieces[i]));
    if (std::abs(areas[i]) > std::abs(areas[largest])) largest = i;
  }
  std::vector<bool> outer;
  for (double a : areas) outer.push_back((a > 0) == (areas[largest] > 0) && a != 0);
  return outer;
}

std::optional<InsidePoint> pointInsidePart(std::span<const PlaneRing> pieces,
                                           std::size_t part, double scaleX,
                                           double scaleY) {
  if (part >= pieces.size()) return std::nullopt;
  const PlaneRing& ring = pieces[part];
  std::vector<double> heights(ring.y);
  std::sort(heights.begin(), heights.end());
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
  if (heights.size() < 2) return std::nullopt;

  auto clearance = [&](double px, double py) {
    double nearest = HUGE_VAL;
    for (const PlaneRing& p : pieces) {
      const std::size_t n = p.x.size();
      for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        nearest = std::min(nearest, segmentDistance(px * scaleX, py * scaleY,
                                                    p.x[j] * scaleX, p.y[j] * scaleY,
                                                    p.x[i] * scaleX, p.y[i] * scaleY));
      }
    }
    return nearest;
  };

  std::optional<InsidePoint> best;
  const std::size_t gaps = heights.size() - 1;
  const std::size_t lines = std::min(gaps, MaxLines);
  std::vector<double> crossings;
  for (std::size_t l = 0; l < lines; ++l) {
    // The gaps spread evenly when there are more than lines.
    const std::size_t g = lines == gaps ? l : (2 * l + 1) * gaps / (2 * lines);
    const double line = (heights[g] + heights[g + 1]) / 2;
    crossings.clear();
    for (const PlaneRing& p : pieces) {
      const std::size_t n = p.x.size();
      for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        if ((p.y[i] > line) != (p.y[j] > line)) {
          crossings.push_back(p.x[i] + (line - p.y[i]) * (p.x[j] - p.x[i]) /
                                           (p.y[j] - p.y[i]));
        }
      }
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      if (!(crossings[i + 1] > crossings[i])) continue;
      const double mid = (crossings[i] + crossings[i + 1]) / 2;
      if (!insideRing(ring, mid, line)) continue;
      const double c = clearance(mid, line);
      if (!best || c > best->clearance) best = InsidePoint{mid, line, c};
    }
  }
  return best;
}

}  // namespace kora
