#include "interchange/map_topology.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <map>
#include <queue>
#include <unordered_map>

namespace kora {

namespace {

struct Corner {
  double x = 0;
  double y = 0;
};

double cross(const Corner& o, const Corner& a, const Corner& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Corners by their place at single precision: one id per place.
class CornerTable {
 public:
  int idOf(double px, double py) {
    float fx = static_cast<float>(px);
    float fy = static_cast<float>(py);
    if (fx == 0) fx = 0;  // -0 and 0 are one place
    if (fy == 0) fy = 0;
    const std::uint64_t key = (std::uint64_t{std::bit_cast<std::uint32_t>(fx)} << 32) |
                              std::bit_cast<std::uint32_t>(fy);
    auto [it, added] = ids_.try_emplace(key, static_cast<int>(corners.size()));
    if (added) {
      corners.push_back({fx, fy});
    }
    return it->second;
  }
  std::vector<Corner> corners;

 private:
  std::unordered_map<std::uint64_t, int> ids_;
};

// A boundary piece between two junctions (the same junction for a closed
// loop), its corners in order, and the rings that run along it.
struct Arc {
  std::vector<int> corners;
  std::vector<int> users;  // ring indices, once for every use
};

struct ArcUse {
  int arc = 0;
  bool reversed = false;
};

double ringArea2(const std::vector<int>& ring, const std::vector<Corner>& c) {
  double s = 0;
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const Corner& a = c[at(ring[k])];
    const Corner& b = c[at(ring[(k + 1) % ring.size()])];
    s += a.x * b.y - b.x * a.y;
  }
  return s;
}

// Alive corners in a uniform grid of cells, for the question whether any
// corner lies in a triangle.
class CornerGrid {
 public:
  CornerGrid(const std::vector<Corner>& corners, const std::vector<bool>& alive)
      : corners_(corners), alive_(alive) {
    minX_ = minY_ = HUGE_VAL;
    double maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (const Corner& c : corners) {
      minX_ = std::min(minX_, c.x);
      minY_ = std::min(minY_, c.y);
      maxX = std::max(maxX, c.x);
      maxY = std::max(maxY, c.y);
    }
    const double n = std::max(1.0, std::sqrt(static_cast<double>(corners.size())));
    cell_ = std::max({maxX - minX_, maxY - minY_, 1e-30}) / n;
    nx_ = static_cast<int>((maxX - minX_) / cell_) + 1;
    ny_ = static_cast<int>((maxY - minY_) / cell_) + 1;
    cells_.resize(at(nx_) * at(ny_));
    for (std::size_t i = 0; i < corners.size(); ++i) {
      cells_[at(cellOf(corners[i].x, minX_, nx_)) * at(ny_) +
             at(cellOf(corners[i].y, minY_, ny_))]
          .push_back(static_cast<int>(i));
    }
  }

  // Calls f(id) for every alive corner in the cells the box touches (some
  // may lie outside the box itself).
  template <typename F>
  void forEachNear(double x0, double y0, double x1, double y1, F f) const {
    for (int i = cellOf(x0, minX_, nx_); i <= cellOf(x1, minX_, nx_); ++i) {
      for (int j = cellOf(y0, minY_, ny_); j <= cellOf(y1, minY_, ny_); ++j) {
        for (int id : cells_[at(i) * at(ny_) + at(j)]) {
          if (alive_[at(id)]) f(id);
        }
      }
    }
  }

  // Whether an alive corner other than a, b and c lies in the closed
  // triangle a, b, c.
  bool anyInside(int a, int b, int c) const {
    const Corner& pa = corners_[at(a)];
    const Corner& pb = corners_[at(b)];
    const Corner& pc = corners_[at(c)];
    const double x0 = std::min({pa.x, pb.x, pc.x}), x1 = std::max({pa.x, pb.x, pc.x});
    const double y0 = std::min({pa.y, pb.y, pc.y}), y1 = std::max({pa.y, pb.y, pc.y});
    bool found = false;
    forEachNear(x0, y0, x1, y1, [&](int id) {
      if (found || id == a || id == b || id == c) return;
      const Corner& p = corners_[at(id)];
      if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1) return;
      const double d1 = cross(pa, pb, p), d2 = cross(pb, pc, p), d3 = cross(pc, pa, p);
      const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
      const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
      found = !(negative && positive);
    });
    return found;
  }

 private:
  int cellOf(double v, double origin, int count) const {
    const int k = static_cast<int>((v - origin) / cell_);
    return std::clamp(k, 0, count - 1);
  }
  const std::vector<Corner>& corners_;
  const std::vector<bool>& alive_;
  double minX_ = 0, minY_ = 0, cell_ = 1;
  int nx_ = 1, ny_ = 1;
  std::vector<std::vector<int>> cells_;
};

// The outline's directed edges, cut into simple closed pieces: a corner
// met again on the way closes a piece, so a pinch point where the outline
// touches itself starts a new piece instead of being listed twice.
std::vector<std::vector<int>> closedPieces(std::map<int, std::vector<int>>& out) {
  std::vector<std::vector<int>> pieces;
  for (auto& [start, ignored] : out) {
    (void)ignored;
    while (!out[start].empty()) {
      std::vector<int> path{start};
      std::unordered_map<int, std::size_t> position{{start, 0}};
      int current = start;
      while (!out[current].empty()) {
        const int next = out[current].back();
        out[current].pop_back();
        auto found = position.find(next);
        if (found == position.end()) {
          position[next] = path.size();
          path.push_back(next);
        } else {
          pieces.emplace_back(path.begin() + static_cast<std::ptrdiff_t>(found->second),
                              path.end());
          for (std::size_t k = found->second + 1; k < path.size(); ++k) {
            position.erase(path[k]);
          }
          path.resize(found->second + 1);
        }
        current = next;
      }
    }
  }
  return pieces;
}

// A corner of one region that lies on an edge of its neighbour, which does
// not have it (neighbouring outlines digitised with different corners), is
// put into that edge too: the two regions then share the boundary there.
// "On" means within a few steps of single precision of the edge.
void joinCornersOnEdges(std::vector<std::vector<int>>& rings,
                        const std::vector<Corner>& corners) {
  const std::vector<bool> all(corners.size(), true);
  const CornerGrid grid(corners, all);
  double magnitude = 0;
  for (const Corner& c : corners)
    magnitude = std::max({magnitude, std::abs(c.x), std::abs(c.y)});
  const double tolerance = 4 * magnitude * FLT_EPSILON;
  for (auto& ring : rings) {
    std::vector<int> joined;
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const int a = ring[k], b = ring[(k + 1) % ring.size()];
      joined.push_back(a);
      const Corner& pa = corners[at(a)];
      const Corner& pb = corners[at(b)];
      const double dx = pb.x - pa.x, dy = pb.y - pa.y, length2 = dx * dx + dy * dy;
      if (length2 == 0) continue;
      std::vector<std::pair<double, int>> onEdge;  // position along the edge, corner
      grid.forEachNear(std::min(pa.x, pb.x) - tolerance, std::min(pa.y, pb.y) - tolerance,
                       std::max(pa.x, pb.x) + tolerance, std::max(pa.y, pb.y) + tolerance,
                       [&](int id) {
                         const Corner& p = corners[at(id)];
                         const double t =
                             ((p.x - pa.x) * dx + (p.y - pa.y) * dy) / length2;
                         if (id == a || id == b || t <= 0 || t >= 1) return;
                         if (std::abs(cross(pa, pb, p)) > tolerance * std::sqrt(length2))
                           return;
                         onEdge.emplace_back(t, id);
                       });
      std::sort(onEdge.begin(), onEdge.end());
      for (const auto& [t, id] : onEdge) {
        if (std::find(ring.begin(), ring.end(), id) == ring.end()) joined.push_back(id);
      }
    }
    ring = std::move(joined);
  }
}

}  // namespace

double twiceSignedArea(const std::vector<double>& x, const std::vector<double>& y) {
  double s = 0;
  const std::size_t n = x.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t j = (k + 1) % n;
    s += x[k] * y[j] - x[j] * y[k];
  }
  return s;
}

SurfacePoint pointOnSurface(const std::vector<double>& x, const std::vector<double>& y) {
  std::vector<double> heights(y);
  std::sort(heights.begin(), heights.end());
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
  if (heights.size() < 2) {
    return {x.empty() ? 0 : x[0], y.empty() ? 0 : y[0]};
  }
  // A line between two corner heights meets no corner.
  const double middle = (heights.front() + heights.back()) / 2;
  std::size_t k = static_cast<std::size_t>(
      std::upper_bound(heights.begin(), heights.end(), middle) - heights.begin());
  k = std::clamp<std::size_t>(k, 1, heights.size() - 1);
  const double line = (heights[k - 1] + heights[k]) / 2;
  std::vector<double> crossings;
  const std::size_t n = x.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    if ((y[i] > line) != (y[j] > line)) {
      crossings.push_back(x[i] + (line - y[i]) * (x[j] - x[i]) / (y[j] - y[i]));
    }
  }
  std::sort(crossings.begin(), crossings.end());
  SurfacePoint best{x[0], line};
  double widest = -1;
  for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
    if (crossings[i + 1] - crossings[i] > widest) {
      widest = crossings[i + 1] - crossings[i];
      best.x = (crossings[i] + crossings[i + 1]) / 2;
    }
  }
  return best;
}

BuiltMap buildMap(const std::vector<SourceRing>& source, int targetPoints) {
  CornerTable table;
  std::vector<std::vector<int>> rings;
  for (std::size_t r = 0; r < source.size(); ++r) {
    std::vector<int> ring;
    for (std::size_t k = 0; k < source[r].x.size(); ++k) {
      const int id = table.idOf(source[r].x[k], source[r].y[k]);
      if (ring.empty() || ring.back() != id) {
        ring.push_back(id);
      }
    }
    while (ring.size() > 1 && ring.back() == ring.front()) {
      ring.pop_back();
    }
    if (ring.size() < 3) {
      throw MapBuildError("region " + std::to_string(r + 1) +
                          " has fewer than three distinct corners");
    }
    rings.push_back(std::move(ring));
  }
  std::vector<Corner>& corners = table.corners;
  joinCornersOnEdges(rings, corners);
  const std::size_t n = corners.size();

  // Junctions: corners with other than two neighbours, corners a ring
  // passes more than once, and one corner of every ring without either.
  std::vector<std::vector<int>> neighbours(n);
  auto link = [&](int a, int b) {
    auto& list = neighbours[at(a)];
    if (std::find(list.begin(), list.end(), b) == list.end()) {
      list.push_back(b);
    }
  };
  std::vector<bool> junction(n, false);
  std::vector<int> seenInRing(n, -1);
  for (std::size_t r = 0; r < rings.size(); ++r) {
    const auto& ring = rings[r];
    for (std::size_t k = 0; k < ring.size(); ++k) {
      link(ring[k], ring[(k + 1) % ring.size()]);
      link(ring[(k + 1) % ring.size()], ring[k]);
      if (seenInRing[at(ring[k])] == static_cast<int>(r)) {
        junction[at(ring[k])] = true;
      }
      seenInRing[at(ring[k])] = static_cast<int>(r);
    }
  }
  for (std::size_t v = 0; v < n; ++v) {
    if (neighbours[v].size() != 2) {
      junction[v] = true;
    }
  }
  for (const auto& ring : rings) {
    if (std::none_of(ring.begin(), ring.end(), [&](int v) { return junction[at(v)]; })) {
      junction[at(*std::min_element(ring.begin(), ring.end()))] = true;
    }
  }

  // Every ring as a run of arcs, each arc stored once.
  std::vector<Arc> arcs;
  std::map<std::vector<int>, int> arcIndex;
  std::vector<std::vector<ArcUse>> ringArcs(rings.size());
  for (std::size_t r = 0; r < rings.size(); ++r) {
    const auto& ring = rings[r];
    const std::size_t m = ring.size();
    std::size_t start = 0;
    while (!junction[at(ring[start])]) {
      ++start;
    }
    std::vector<int> chain{ring[start]};
    for (std::size_t step = 1; step <= m; ++step) {
      const int v = ring[(start + step) % m];
      chain.push_back(v);
      if (!junction[at(v)]) {
        continue;
      }
      std::vector<int> reversed(chain.rbegin(), chain.rend());
      const bool flip = reversed < chain;
      const std::vector<int>& key = flip ? reversed : chain;
      auto [it, added] = arcIndex.try_emplace(key, static_cast<int>(arcs.size()));
      if (added) {
        arcs.push_back({key, {}});
      }
      arcs[at(it->second)].users.push_back(static_cast<int>(r));
      ringArcs[r].push_back({it->second, flip});
      chain.assign(1, v);
    }
  }

  // Simplification: the corner whose triangle with its neighbours is the
  // smallest goes first (measured against its regions' size), while the map
  // has more points than the target.
  std::vector<bool> alive(n, true);
  std::vector<int> prev(n, -1), next(n, -1), arcOf(n, -1);
  for (std::size_t a = 0; a < arcs.size(); ++a) {
    const auto& c = arcs[a].corners;
    for (std::size_t k = 1; k + 1 < c.size(); ++k) {
      prev[at(c[k])] = c[k - 1];
      next[at(c[k])] = c[k + 1];
      arcOf[at(c[k])] = static_cast<int>(a);
    }
  }
  std::vector<int> ringCount(rings.size());
  for (std::size_t r = 0; r < rings.size(); ++r) {
    ringCount[r] = static_cast<int>(rings[r].size());
  }
  int aliveCount = static_cast<int>(n);
  BuiltMap built;
  built.pointsBefore = aliveCount;

  if (aliveCount > targetPoints) {
    CornerGrid grid(corners, alive);
    std::vector<int> stamp(n, 0);
    using Entry = std::tuple<double, int, int>;  // area, corner, stamp
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    // The area a corner's removal changes, as a share of the smallest
    // region along its arc, so that small regions keep their shape as
    // well as large ones.
    std::vector<double> arcScale(arcs.size(), HUGE_VAL);
    for (std::size_t a = 0; a < arcs.size(); ++a) {
      for (int r : arcs[a].users) {
        const double area = std::abs(ringArea2(rings[at(r)], corners));
        arcScale[a] = std::min(arcScale[a], area > 0 ? area : 1e-300);
      }
    }
    auto push = [&](int v) {
      if (arcOf[at(v)] < 0) return;
      const double area = std::abs(
          cross(corners[at(prev[at(v)])], corners[at(v)], corners[at(next[at(v)])]));
      queue.emplace(area / arcScale[at(arcOf[at(v)])], v, ++stamp[at(v)]);
    };
    auto removable = [&](int v) {
      if (prev[at(v)] == next[at(v)]) return false;
      const Arc& arc = arcs[at(arcOf[at(v)])];
      for (int r : arc.users) {
        const auto uses = std::count(arc.users.begin(), arc.users.end(), r);
        if (ringCount[at(r)] - uses < 3) return false;
      }
      return !grid.anyInside(prev[at(v)], v, next[at(v)]);
    };
    for (std::size_t v = 0; v < n; ++v) {
      push(static_cast<int>(v));
    }
    std::vector<int> blocked;
    bool removedSinceRetry = false;
    while (aliveCount > targetPoints) {
      if (queue.empty()) {
        if (!removedSinceRetry || blocked.empty()) break;
        for (int v : blocked) {
          if (alive[at(v)]) push(v);
        }
        blocked.clear();
        removedSinceRetry = false;
        continue;
      }
      const auto [area, v, s] = queue.top();
      queue.pop();
      if (!alive[at(v)] || s != stamp[at(v)]) continue;
      if (!removable(v)) {
        blocked.push_back(v);
        continue;
      }
      alive[at(v)] = false;
      --aliveCount;
      removedSinceRetry = true;
      for (int r : arcs[at(arcOf[at(v)])].users) --ringCount[at(r)];
      const int p = prev[at(v)], q = next[at(v)];
      if (arcOf[at(p)] >= 0) next[at(p)] = q;
      if (arcOf[at(q)] >= 0) prev[at(q)] = p;
      push(p);
      push(q);
    }
    if (aliveCount > targetPoints) {
      throw MapBuildError("even simplified as far as its " +
                          std::to_string(rings.size()) +
                          " regions allow, the map needs " + std::to_string(aliveCount) +
                          " points, more than the " + std::to_string(targetPoints) +
                          " it may hold (too many regions, or regions too intricate, for"
                          " that many points)");
    }
  }
  built.verticesRemoved = built.pointsBefore - aliveCount;

  // The simplified rings, and the change of each region's area.
  std::vector<std::vector<int>> arcCorners(arcs.size());
  for (std::size_t a = 0; a < arcs.size(); ++a) {
    for (int v : arcs[a].corners) {
      if (alive[at(v)]) arcCorners[a].push_back(v);
    }
  }
  std::vector<std::vector<int>> simple(rings.size());
  for (std::size_t r = 0; r < rings.size(); ++r) {
    for (const ArcUse& use : ringArcs[r]) {
      std::vector<int> c = arcCorners[at(use.arc)];
      if (use.reversed) std::reverse(c.begin(), c.end());
      simple[r].insert(simple[r].end(), c.begin(), c.end() - 1);
    }
    const double before = std::abs(ringArea2(rings[r], corners));
    const double after = std::abs(ringArea2(simple[r], corners));
    const double change = before > 0 ? std::abs(after - before) / before : 0;
    if (change > built.largestAreaChange) {
      built.largestAreaChange = change;
      built.largestAreaChangeRegion = static_cast<int>(r + 1);
    }
  }

  // The outline: the arcs that one region alone runs along, taken in the
  // counter-clockwise direction of their region.
  std::map<int, std::vector<int>> out;
  for (std::size_t r = 0; r < rings.size(); ++r) {
    const bool clockwise = ringArea2(simple[r], corners) < 0;
    for (const ArcUse& use : ringArcs[r]) {
      if (arcs[at(use.arc)].users.size() != 1) continue;
      std::vector<int> c = arcCorners[at(use.arc)];
      if (use.reversed != clockwise) std::reverse(c.begin(), c.end());
      for (std::size_t k = 0; k + 1 < c.size(); ++k) out[c[k]].push_back(c[k + 1]);
    }
  }
  const std::vector<std::vector<int>> pieces = closedPieces(out);
  built.outlinePieces = static_cast<int>(pieces.size());
  const std::vector<int>* outline = nullptr;
  double largest = 0;
  for (const auto& piece : pieces) {
    const double area = ringArea2(piece, corners);
    if (piece.size() >= 3 && area > largest) {
      largest = area;
      outline = &piece;
    }
  }
  if (outline == nullptr) {
    throw MapBuildError("the regions have no outline enclosing an area");
  }

  // Numbering: the outline first, then the points in the order the regions
  // first use them.
  std::vector<int> number(n, 0);
  auto give = [&](int v) {
    if (number[at(v)] == 0) {
      built.x.push_back(static_cast<float>(corners[at(v)].x));
      built.y.push_back(static_cast<float>(corners[at(v)].y));
      number[at(v)] = built.pointCount();
    }
  };
  for (int v : *outline) give(v);
  built.perimeterCount = built.pointCount();
  for (const auto& ring : simple) {
    for (int v : ring) give(v);
  }
  for (const auto& ring : simple) {
    std::vector<int> numbers;
    for (int v : ring) numbers.push_back(number[at(v)]);
    built.regions.push_back(std::move(numbers));
  }
  return built;
}

}  // namespace kora

namespace kora {

// For now a region keeps the outer ring of its largest part; its holes and
// other parts are reported as dropped.
BuiltMap buildMap(const std::vector<SourceRegion>& regions, const BuildOptions& options) {
  std::vector<SourceRing> rings;
  std::vector<RegionReport> reports;
  for (const SourceRegion& region : regions) {
    RegionReport report;
    const SourcePart* largest = nullptr;
    double largestArea = -1;
    for (const SourcePart& part : region.parts) {
      const double area = std::abs(twiceSignedArea(part.outer.x, part.outer.y)) / 2;
      report.sourceArea += area;
      for (const SourceRing& hole : part.holes) {
        report.sourceArea -= std::abs(twiceSignedArea(hole.x, hole.y)) / 2;
      }
      if (area > largestArea) {
        largestArea = area;
        largest = &part;
      }
    }
    if (largest == nullptr) {
      throw MapBuildError("A region has no polygon.");
    }
    report.partsKept = 1;
    report.partsDropped = static_cast<int>(region.parts.size()) - 1;
    for (const SourcePart& part : region.parts) {
      report.holesDropped += static_cast<int>(part.holes.size());
    }
    rings.push_back(largest->outer);
    reports.push_back(report);
  }
  BuiltMap map = buildMap(rings, options.targetPoints);
  for (std::size_t r = 0; r < map.regions.size() && r < reports.size(); ++r) {
    std::vector<double> x, y;
    for (int p : map.regions[r]) {
      x.push_back(map.x[static_cast<std::size_t>(p - 1)]);
      y.push_back(map.y[static_cast<std::size_t>(p - 1)]);
    }
    reports[r].keptArea = std::abs(twiceSignedArea(x, y)) / 2;
  }
  map.regionReports = std::move(reports);
  return map;
}

std::vector<SourcePart> polygonsOfRegion(const BuiltMap& map, int region) {
  SourcePart part;
  for (int p : map.regions.at(static_cast<std::size_t>(region - 1))) {
    part.outer.x.push_back(map.x[static_cast<std::size_t>(p - 1)]);
    part.outer.y.push_back(map.y[static_cast<std::size_t>(p - 1)]);
  }
  return {part};
}

}  // namespace kora
