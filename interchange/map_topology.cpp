#include "interchange/map_topology.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numbers>
#include <queue>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

#include "interchange/polygon_check.h"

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
  std::vector<int> users;          // ring indices, once for every use
  std::vector<bool> reversedUse;   // per use: the ring runs it backwards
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
// touches itself starts a new piece instead of being listed twice. Where
// several edges leave a corner, the walk takes the one turning furthest
// right, keeping to the edge of the land: a gap that reaches the outline
// at its corners is then a piece of its own, running clockwise.
std::vector<std::vector<int>> closedPieces(std::map<int, std::vector<int>>& out,
                                           const std::vector<Corner>& corners) {
  auto take = [&](int from, int current) {
    std::vector<int>& leaving = out[current];
    std::size_t best = leaving.size() - 1;
    if (from >= 0 && leaving.size() > 1) {
      const Corner& a = corners[at(from)];
      const Corner& p = corners[at(current)];
      double bestTurn = HUGE_VAL;
      for (std::size_t k = 0; k < leaving.size(); ++k) {
        const Corner& b = corners[at(leaving[k])];
        const double ix = p.x - a.x, iy = p.y - a.y, ox = b.x - p.x, oy = b.y - p.y;
        const double turn = std::atan2(ix * oy - iy * ox, ix * ox + iy * oy);
        if (turn < bestTurn) {
          bestTurn = turn;
          best = k;
        }
      }
    }
    const int next = leaving[best];
    leaving.erase(leaving.begin() + static_cast<std::ptrdiff_t>(best));
    return next;
  };
  // Walks start where one edge leaves, so the first step is no choice.
  std::vector<int> starts;
  for (const auto& [v, leaving] : out) {
    if (leaving.size() == 1) starts.push_back(v);
  }
  for (const auto& [v, leaving] : out) {
    if (leaving.size() != 1) starts.push_back(v);
  }
  std::vector<std::vector<int>> pieces;
  for (int start : starts) {
    while (!out[start].empty()) {
      std::vector<int> path{start};
      std::unordered_map<int, std::size_t> position{{start, 0}};
      int current = start;
      int from = -1;
      while (!out[current].empty()) {
        const int next = take(from, current);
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
        from = current;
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


// A ring of the layer on its way into the map: the outer ring of a part or
// the ring of a hole, as corner ids, run counter-clockwise for an outer
// ring and clockwise for a hole, so that its region lies on its left.
struct LayerRing {
  std::vector<int> corners;
  int region = 0;  // 0-based
  int part = 0;    // index among the region's parts in the layer
  bool hole = false;
};

// The corners of `ring` as ids, without a corner repeated in a row, the
// closing corner, or a spike (a corner the ring goes to and straight back
// from, which encloses nothing).
std::vector<int> cornerIds(const SourceRing& ring, CornerTable& table) {
  std::vector<int> ids;
  const std::size_t n = std::min(ring.x.size(), ring.y.size());
  auto add = [&](int id) {
    if (!ids.empty() && ids.back() == id) return;
    if (ids.size() >= 2 && ids[ids.size() - 2] == id) {
      ids.pop_back();
      return;
    }
    ids.push_back(id);
  };
  for (std::size_t k = 0; k < n; ++k) add(table.idOf(ring.x[k], ring.y[k]));
  // Where the ring closes: the same, across its first and last corner.
  bool changed = true;
  while (changed && ids.size() >= 3) {
    changed = false;
    if (ids.back() == ids.front()) {
      ids.pop_back();
      changed = true;
    } else if (ids[ids.size() - 2] == ids.front()) {
      ids.pop_back();
      changed = true;
    } else if (ids[1] == ids.back()) {
      ids.erase(ids.begin());
      changed = true;
    }
  }
  while (ids.size() > 1 && ids.back() == ids.front()) ids.pop_back();
  return ids;
}

double sourceArea(const SourceRing& ring) {
  return std::abs(twiceSignedArea(ring.x, ring.y)) / 2;
}

// Whether the segments a-b and c-d meet anywhere but at an end they share:
// a proper crossing, an end of one on the other, or an overlap.
bool segmentsClash(const Corner& a, const Corner& b, const Corner& c, const Corner& d,
                   bool shareA, bool shareB) {
  const double d1 = cross(a, b, c), d2 = cross(a, b, d);
  const double d3 = cross(c, d, a), d4 = cross(c, d, b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) &&
      ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
    return true;
  }
  auto onSegment = [](const Corner& p, const Corner& q, const Corner& r) {
    // r on the closed segment p-q, given that the three are on one line
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) &&
           std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
  };
  auto same = [](const Corner& p, const Corner& q) { return p.x == q.x && p.y == q.y; };
  // An end of c-d on a-b (other than a shared end) and the other way round.
  if (d1 == 0 && onSegment(a, b, c) && !same(c, a) && !same(c, b)) return true;
  if (d2 == 0 && onSegment(a, b, d) && !same(d, a) && !same(d, b)) return true;
  if (d3 == 0 && onSegment(c, d, a) && !same(a, c) && !same(a, d)) return true;
  if (d4 == 0 && onSegment(c, d, b) && !same(b, c) && !same(b, d)) return true;
  // Two segments from one shared end along the same direction overlap.
  if (d1 == 0 && d2 == 0 && (shareA || shareB)) {
    const Corner& s = shareA ? a : b;
    const Corner& u = shareA ? b : a;
    const Corner& v = same(c, s) ? d : c;
    return (u.x - s.x) * (v.x - s.x) + (u.y - s.y) * (v.y - s.y) > 0;
  }
  return false;
}

// Whether the point lies inside the closed rings taken together (even-odd:
// inside an outer ring and not inside one of its holes).
bool insideRings(const Corner& p, const std::vector<const std::vector<int>*>& rings,
                 const std::vector<Corner>& c) {
  bool inside = false;
  for (const std::vector<int>* ring : rings) {
    const std::size_t n = ring->size();
    for (std::size_t k = 0; k < n; ++k) {
      const Corner& a = c[at((*ring)[k])];
      const Corner& b = c[at((*ring)[(k + 1) % n])];
      if ((a.y > p.y) != (b.y > p.y) &&
          p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
        inside = !inside;
      }
    }
  }
  return inside;
}

// Whether direction (dx, dy) from corner p of a ring that comes from a and
// goes on to b lies in the angle on the ring's left (its region's side) or,
// with `left` false, on its right.
bool inAngle(const Corner& a, const Corner& p, const Corner& b, double dx, double dy,
             bool left) {
  constexpr double Turn = 2 * std::numbers::pi;
  auto angle = [](double x, double y) { return std::atan2(y, x); };
  auto norm = [&](double v) {
    while (v < 0) v += Turn;
    while (v >= Turn) v -= Turn;
    return v;
  };
  const double out = angle(b.x - p.x, b.y - p.y);
  const double in = angle(a.x - p.x, a.y - p.y);
  const double d = angle(dx, dy);
  // Counter-clockwise from the outgoing edge to the incoming one is the left.
  double span = norm(in - out);
  if (span == 0) span = Turn;  // a spike: every direction is on both sides
  const double at = norm(d - out);
  return left ? at > 0 && at < span : at > span || (span == Turn && at > 0);
}

// Zero-width cuts that join the rings of a region into one: a bridge
// between two corners crosses and touches no edge of the map nor an
// earlier bridge, and runs through the region (to a hole) or outside every
// region (to another part).
class Bridges {
 public:
  Bridges(const std::vector<Corner>& corners, const std::vector<std::vector<int>>& rings,
          const std::vector<LayerRing>& layerRings, int regionCount)
      : c_(corners), regionRings_(static_cast<std::size_t>(regionCount)) {
    std::set<std::pair<int, int>> seen;
    for (std::size_t r = 0; r < rings.size(); ++r) {
      const auto& ring = rings[r];
      regionRings_[at(layerRings[r].region)].push_back(&ring);
      for (std::size_t k = 0; k < ring.size(); ++k) {
        const int a = ring[k], b = ring[(k + 1) % ring.size()];
        if (seen.insert({std::min(a, b), std::max(a, b)}).second) edges_.push_back({a, b});
      }
    }
  }

  // The shortest bridge from a corner of `from` to a corner of one of
  // `to`: its length squared, or a negative value when there is none.
  // `insideRegion` is the region the bridge must run through, or -1 for
  // outside every region.
  // Bridges of the same length are told apart by the places of their
  // ends (the lower end first, whichever way the bridge is sought), never
  // by the corners' ids, which follow the order of the layer's file: the
  // same rings are then always joined by the same cuts, and a map
  // exported and imported again keeps its cuts.
  struct Found {
    double length2 = -1;
    int from = 0, to = 0;
  };
  using Key = std::tuple<double, double, double, double, double>;
  Key key(double length2, int a, int b) const {
    std::pair<double, double> p{c_[at(a)].y, c_[at(a)].x}, q{c_[at(b)].y, c_[at(b)].x};
    if (q < p) std::swap(p, q);
    return {length2, p.first, p.second, q.first, q.second};
  }
  // Whether `f` comes before `g` (both found): shorter, then by its ends.
  bool before(const Found& f, const Found& g) const {
    return key(f.length2, f.from, f.to) < key(g.length2, g.from, g.to);
  }
  Found shortest(const std::vector<int>& from, const std::vector<const std::vector<int>*>& to,
                 int insideRegion) const {
    std::vector<std::tuple<Key, int, int>> candidates;
    for (int a : from) {
      for (const std::vector<int>* ring : to) {
        for (int b : *ring) {
          if (a == b) continue;
          const double dx = c_[at(a)].x - c_[at(b)].x, dy = c_[at(a)].y - c_[at(b)].y;
          candidates.emplace_back(key(dx * dx + dy * dy, a, b), a, b);
        }
      }
    }
    std::sort(candidates.begin(), candidates.end());
    for (const auto& [k, a, b] : candidates) {
      if (valid(a, b, insideRegion)) return {std::get<0>(k), a, b};
    }
    return {};
  }

  // Whether the bridge a-b clashes with the one laid last.
  bool clashesWithLast(int a, int b) const {
    const auto [u, v] = edges_.back();
    return segmentsClash(c_[at(a)], c_[at(b)], c_[at(u)], c_[at(v)], u == a || v == a,
                         u == b || v == b);
  }

  void lay(int a, int b) { edges_.push_back({a, b}); }

 private:
  bool valid(int a, int b, int insideRegion) const {
    const Corner& pa = c_[at(a)];
    const Corner& pb = c_[at(b)];
    for (const auto& [u, v] : edges_) {
      const Corner& pu = c_[at(u)];
      const Corner& pv = c_[at(v)];
      if (std::max(pu.x, pv.x) < std::min(pa.x, pb.x) ||
          std::min(pu.x, pv.x) > std::max(pa.x, pb.x) ||
          std::max(pu.y, pv.y) < std::min(pa.y, pb.y) ||
          std::min(pu.y, pv.y) > std::max(pa.y, pb.y)) {
        continue;
      }
      if (segmentsClash(pa, pb, pu, pv, u == a || v == a, u == b || v == b)) return false;
    }
    const Corner middle{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
    for (std::size_t r = 0; r < regionRings_.size(); ++r) {
      if (insideRings(middle, regionRings_[r], c_) != (static_cast<int>(r) == insideRegion))
        return false;
    }
    return true;
  }

  const std::vector<Corner>& c_;
  std::vector<std::vector<const std::vector<int>*>> regionRings_;
  std::vector<std::pair<int, int>> edges_;
};

// Puts ring `other` into `joined` by a cut from corner `from` of `joined`
// to corner `to` of `other`: the ring goes from `from` along the cut, once
// round `other` and back. Where `from` or `to` occurs more than once, the
// cut leaves from the occurrence whose angle it lies in (`left`: on the
// region's side).
void joinByCut(std::vector<int>& joined, const std::vector<int>& other, int from, int to,
               bool left, const std::vector<Corner>& c) {
  auto occurrence = [&](const std::vector<int>& ring, int corner, const Corner& toward) {
    const std::size_t n = ring.size();
    std::size_t found = n;
    for (std::size_t k = 0; k < n; ++k) {
      if (ring[k] != corner) continue;
      if (found == n) found = k;
      const Corner& p = c[at(corner)];
      if (inAngle(c[at(ring[(k + n - 1) % n])], p, c[at(ring[(k + 1) % n])],
                  toward.x - p.x, toward.y - p.y, left)) {
        return k;
      }
    }
    return found;
  };
  const std::size_t i = occurrence(joined, from, c[at(to)]);
  const std::size_t j = occurrence(other, to, c[at(from)]);
  std::vector<int> out(joined.begin(), joined.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  for (std::size_t k = 0; k <= other.size(); ++k) out.push_back(other[(j + k) % other.size()]);
  out.insert(out.end(), joined.begin() + static_cast<std::ptrdiff_t>(i), joined.end());
  joined = std::move(out);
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


namespace {

// Parts of each region left out from the start (skip[r][p]), and parts the
// build found no bridge to (unreachable[r][p]).
using PartFlags = std::vector<std::vector<bool>>;

BuiltMap buildOnce(const std::vector<SourceRegion>& regions, const BuildOptions& options,
                   const PartFlags& skip, PartFlags& unreachable) {
  const int targetPoints = options.targetPoints;
  std::vector<RegionReport> reports(regions.size());
  CornerTable table;
  std::vector<LayerRing> layerRings;
  std::vector<bool> clockwise(regions.size(), false);  // the layer's own direction
  for (std::size_t r = 0; r < regions.size(); ++r) {
    const SourceRegion& region = regions[r];
    RegionReport& report = reports[r];
    const std::string name = "region " + std::to_string(r + 1);
    if (region.parts.empty()) throw MapBuildError(name + " has no polygon");
    std::size_t largest = 0;
    double largestArea = -1;
    for (std::size_t p = 0; p < region.parts.size(); ++p) {
      const SourcePart& part = region.parts[p];
      const double area = sourceArea(part.outer);
      report.sourceArea += area;
      for (const SourceRing& hole : part.holes) report.sourceArea -= sourceArea(hole);
      if (area > largestArea) {
        largestArea = area;
        largest = p;
      }
    }
    const SourceRing& main = region.parts[largest].outer;
    clockwise[r] = twiceSignedArea(main.x, main.y) < 0;
    // The largest part first: it is the one the others are joined to.
    std::vector<std::size_t> order{largest};
    for (std::size_t p = 0; p < region.parts.size(); ++p) {
      if (p == largest) continue;
      if (options.parts == PartsRule::All && !skip[r][p]) {
        order.push_back(p);
      } else {
        ++report.partsDropped;
        report.holesDropped += static_cast<int>(region.parts[p].holes.size());
      }
    }
    bool kept = false;
    for (std::size_t p : order) {
      const SourcePart& part = region.parts[p];
      std::vector<int> outer = cornerIds(part.outer, table);
      if (outer.size() < 3) {
        ++report.partsDropped;
        report.holesDropped += static_cast<int>(part.holes.size());
        continue;
      }
      if (ringArea2(outer, table.corners) < 0) std::reverse(outer.begin(), outer.end());
      layerRings.push_back({std::move(outer), static_cast<int>(r), static_cast<int>(p), false});
      kept = true;
      for (const SourceRing& hole : part.holes) {
        std::vector<int> ids = cornerIds(hole, table);
        if (ids.size() < 3) {
          ++report.holesDropped;
          continue;
        }
        if (ringArea2(ids, table.corners) > 0) std::reverse(ids.begin(), ids.end());
        layerRings.push_back({std::move(ids), static_cast<int>(r), static_cast<int>(p), true});
      }
    }
    if (!kept) throw MapBuildError(name + " has fewer than three distinct corners");
  }

  std::vector<std::vector<int>> rings;
  for (const LayerRing& ring : layerRings) rings.push_back(ring.corners);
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
        arcs.push_back({key, {}, {}});
      }
      arcs[at(it->second)].users.push_back(static_cast<int>(r));
      arcs[at(it->second)].reversedUse.push_back(flip);
      ringArcs[r].push_back({it->second, flip});
      chain.assign(1, v);
    }
  }

  // Simplification: the corner whose triangle with its neighbours is the
  // smallest goes first (measured against its regions' size), while the map
  // has more points than the target. A corner stays where taking it out
  // would make an edge cross or touch another, leave a ring below three
  // corners or without area, fold a closed piece onto itself, or lay two
  // pieces between the same two junctions onto one line (their regions
  // would lose the edge they share with each other).
  // Corners no ring kept (the tip of a spike, a ring too small) take no
  // point of the map.
  std::vector<bool> alive(n, false);
  for (const auto& ring : rings) {
    for (int v : ring) alive[at(v)] = true;
  }
  std::vector<int> prev(n, -1), next(n, -1), arcOf(n, -1);
  std::vector<int> arcInterior(arcs.size(), 0);
  std::map<std::pair<int, int>, int> straight;  // straight arcs between two junctions
  auto endsOf = [&](std::size_t a) {
    const int u = arcs[a].corners.front(), v = arcs[a].corners.back();
    return std::make_pair(std::min(u, v), std::max(u, v));
  };
  for (std::size_t a = 0; a < arcs.size(); ++a) {
    const auto& c = arcs[a].corners;
    arcInterior[a] = static_cast<int>(c.size()) - 2;
    if (arcInterior[a] == 0) ++straight[endsOf(a)];
    for (std::size_t k = 1; k + 1 < c.size(); ++k) {
      prev[at(c[k])] = c[k - 1];
      next[at(c[k])] = c[k + 1];
      arcOf[at(c[k])] = static_cast<int>(a);
    }
  }
  std::vector<int> ringCount(rings.size());
  std::vector<double> ringArea(rings.size());
  for (std::size_t r = 0; r < rings.size(); ++r) {
    ringCount[r] = static_cast<int>(rings[r].size());
    ringArea[r] = ringArea2(rings[r], corners);
  }
  const std::vector<double> ringAreaBefore = ringArea;
  auto edgeTerm = [&](int a, int b) {
    const Corner& p = corners[at(a)];
    const Corner& q = corners[at(b)];
    return p.x * q.y - q.x * p.y;
  };
  // The change of twice the area of a ring running along the arc forwards
  // when corner v goes.
  auto areaChange = [&](int v) {
    const int p = prev[at(v)], q = next[at(v)];
    return edgeTerm(p, q) - edgeTerm(p, v) - edgeTerm(v, q);
  };
  int aliveCount = static_cast<int>(std::count(alive.begin(), alive.end(), true));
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
        const double area = std::abs(ringArea[at(r)]);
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
      const std::size_t a = at(arcOf[at(v)]);
      const Arc& arc = arcs[a];
      if (arc.corners.front() == arc.corners.back()) {
        if (arcInterior[a] <= 2) return false;
      } else if (arcInterior[a] == 1 && straight[endsOf(a)] > 0) {
        return false;
      }
      const double change = areaChange(v);
      for (std::size_t u = 0; u < arc.users.size(); ++u) {
        const int r = arc.users[u];
        double after = ringArea[at(r)];
        int uses = 0;
        for (std::size_t w = 0; w < arc.users.size(); ++w) {
          if (arc.users[w] != r) continue;
          ++uses;
          after += arc.reversedUse[w] ? -change : change;
        }
        if (ringCount[at(r)] - uses < 3) return false;
        if (!(after * ringArea[at(r)] > 0)) return false;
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
      const std::size_t a = at(arcOf[at(v)]);
      const double change = areaChange(v);
      for (std::size_t u = 0; u < arcs[a].users.size(); ++u) {
        const int r = arcs[a].users[u];
        --ringCount[at(r)];
        ringArea[at(r)] += arcs[a].reversedUse[u] ? -change : change;
      }
      if (--arcInterior[a] == 0) ++straight[endsOf(a)];
      alive[at(v)] = false;
      --aliveCount;
      removedSinceRetry = true;
      const int p = prev[at(v)], q = next[at(v)];
      if (arcOf[at(p)] >= 0) next[at(p)] = q;
      if (arcOf[at(q)] >= 0) prev[at(q)] = p;
      push(p);
      push(q);
    }
    if (aliveCount > targetPoints) {
      throw MapBuildError("even simplified as far as its " +
                          std::to_string(regions.size()) +
                          " regions allow, the map needs " + std::to_string(aliveCount) +
                          " points, more than the " + std::to_string(targetPoints) +
                          " it may hold (too many regions, or regions too intricate, for"
                          " that many points)",
                          aliveCount);
    }
  }

  // The simplified rings.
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
  }

  // Each region's rings joined into one by zero-width cuts: first every
  // hole to its part, through the region; then, with all parts kept, every
  // other part to the largest, outside every region. Rings are joined one
  // at a time, always the one with the shortest bridge to those joined
  // already. A part no bridge reaches is left out.
  const std::size_t regionCount = regions.size();
  Bridges bridges(corners, simple, layerRings, static_cast<int>(regionCount));
  // Joins to `sequence` (the rings of `connected` joined so far) every ring
  // it can of `pending`: the bridge runs from a corner of reach[k] and the
  // sequence takes in taken[k]. Returns those left over.
  auto connect = [&](std::vector<int>& sequence, std::vector<const std::vector<int>*> connected,
                     const std::vector<const std::vector<int>*>& reach,
                     const std::vector<const std::vector<int>*>& taken,
                     std::vector<std::size_t> pending, int insideRegion, bool left,
                     const std::function<void(std::size_t)>& joinedOne) {
    std::vector<Bridges::Found> best(reach.size());
    for (std::size_t k : pending) best[k] = bridges.shortest(*reach[k], connected, insideRegion);
    while (!pending.empty()) {
      auto chosen = pending.end();
      for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (best[*it].length2 < 0) continue;
        if (chosen == pending.end() || bridges.before(best[*it], best[*chosen])) {
          chosen = it;
        }
      }
      if (chosen == pending.end()) break;
      const std::size_t k = *chosen;
      pending.erase(chosen);
      bridges.lay(best[k].from, best[k].to);
      joinByCut(sequence, *taken[k], best[k].to, best[k].from, left, corners);
      connected.push_back(reach[k]);
      joinedOne(k);
      // The others: a bridge the new one blocks is sought again; one to
      // the ring just joined may be shorter.
      for (std::size_t q : pending) {
        if (best[q].length2 >= 0 && bridges.clashesWithLast(best[q].from, best[q].to)) {
          best[q] = bridges.shortest(*reach[q], connected, insideRegion);
          continue;
        }
        const Bridges::Found toNew = bridges.shortest(*reach[q], {reach[k]}, insideRegion);
        if (toNew.length2 >= 0 &&
            (best[q].length2 < 0 || bridges.before(toNew, best[q]))) {
          best[q] = toNew;
        }
      }
    }
    return pending;
  };
  std::vector<std::vector<int>> joined(regionCount);
  for (std::size_t r = 0; r < regionCount; ++r) {
    RegionReport& report = reports[r];
    std::vector<std::vector<int>> parts;  // each part with its holes joined
    std::vector<const std::vector<int>*> partOuters;
    std::vector<int> partHoles;
    std::vector<int> partIndex;  // in the layer's region
    for (std::size_t i = 0; i < layerRings.size(); ++i) {
      const LayerRing& outer = layerRings[i];
      if (outer.region != static_cast<int>(r) || outer.hole) continue;
      std::vector<const std::vector<int>*> holes;
      for (std::size_t h = i + 1; h < layerRings.size() && layerRings[h].hole &&
                                  layerRings[h].part == outer.part &&
                                  layerRings[h].region == outer.region;
           ++h) {
        holes.push_back(&simple[h]);
      }
      std::vector<std::size_t> pending(holes.size());
      for (std::size_t k = 0; k < holes.size(); ++k) pending[k] = k;
      std::vector<int> sequence = simple[i];
      int kept = 0;
      const std::vector<std::size_t> left =
          connect(sequence, {&simple[i]}, holes, holes, pending, static_cast<int>(r), true,
                  [&](std::size_t) { ++kept; });
      report.holesDropped += static_cast<int>(left.size());
      parts.push_back(std::move(sequence));
      partOuters.push_back(&simple[i]);
      partIndex.push_back(outer.part);
      partHoles.push_back(kept);
    }
    // The others are joined to the part of the largest area as the map
    // keeps it (of two alike, the one reaching lowest, then furthest left),
    // which a map exported and imported again finds the same.
    const auto lowest = [&](const std::vector<int>& ring) {
      std::pair<double, double> low{HUGE_VAL, HUGE_VAL};
      for (int v : ring) {
        low = std::min(low, std::make_pair(corners[at(v)].y, corners[at(v)].x));
      }
      return low;
    };
    std::size_t root = 0;
    for (std::size_t p = 1; p < parts.size(); ++p) {
      const double area = ringArea2(*partOuters[p], corners);
      const double rootArea = ringArea2(*partOuters[root], corners);
      if (area > rootArea ||
          (area == rootArea && lowest(*partOuters[p]) < lowest(*partOuters[root]))) {
        root = p;
      }
    }
    joined[r] = parts[root];
    report.partsKept = 1;
    report.holesKept = partHoles[root];
    std::vector<const std::vector<int>*> partRings;
    for (const auto& part : parts) partRings.push_back(&part);
    std::vector<std::size_t> pending;
    for (std::size_t p = 0; p < parts.size(); ++p) {
      if (p != root) pending.push_back(p);
    }
    const std::vector<std::size_t> left =
        connect(joined[r], {partOuters[root]}, partOuters, partRings, pending, -1, false,
                [&](std::size_t p) {
                  ++report.partsKept;
                  report.holesKept += partHoles[p];
                });
    for (std::size_t p : left) {
      ++report.partsDropped;
      report.holesDropped += partHoles[p];
      unreachable[r][at(partIndex[p])] = true;
    }
    built.holesKept += report.holesKept;
  }

  // The change of each region's area by simplification.
  for (std::size_t r = 0; r < regionCount; ++r) {
    double before = 0, after = 0;
    for (std::size_t i = 0; i < layerRings.size(); ++i) {
      if (layerRings[i].region != static_cast<int>(r)) continue;
      before += ringAreaBefore[i];
      after += ringArea2(simple[i], corners);
    }
    const double change = before > 0 ? std::abs(after - before) / before : 0;
    if (change > built.largestAreaChange) {
      built.largestAreaChange = change;
      built.largestAreaChangeRegion = static_cast<int>(r + 1);
    }
  }

  // The outline: the edges that one region alone runs along once (a cut
  // is run twice), in their region's counter-clockwise direction.
  std::map<std::pair<int, int>, int> edgeUses;
  for (const auto& ring : joined) {
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const int a = ring[k], b = ring[(k + 1) % ring.size()];
      ++edgeUses[{std::min(a, b), std::max(a, b)}];
    }
  }
  std::map<int, std::vector<int>> out;
  for (const auto& ring : joined) {
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const int a = ring[k], b = ring[(k + 1) % ring.size()];
      if (edgeUses[{std::min(a, b), std::max(a, b)}] == 1) out[a].push_back(b);
    }
  }
  const std::vector<std::vector<int>> pieces = closedPieces(out, corners);
  const std::vector<int>* outline = nullptr;
  double largest = 0;
  for (const auto& piece : pieces) {
    const double area = ringArea2(piece, corners);
    if (area > 0) {
      ++built.outlinePieces;
    } else if (area < 0) {
      ++built.outlineGaps;
    }
    if (piece.size() >= 3 && area > largest) {
      largest = area;
      outline = &piece;
    }
  }
  if (outline == nullptr) {
    throw MapBuildError("the regions have no outline enclosing an area");
  }

  // Each ring back in its layer's direction.
  for (std::size_t r = 0; r < regionCount; ++r) {
    if (clockwise[r]) std::reverse(joined[r].begin(), joined[r].end());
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
  for (const auto& ring : joined) {
    for (int v : ring) give(v);
  }
  for (const auto& ring : joined) {
    std::vector<int> numbers;
    for (int v : ring) numbers.push_back(number[at(v)]);
    built.regions.push_back(std::move(numbers));
  }
  built.verticesRemoved = built.pointsBefore - built.pointCount();
  for (std::size_t r = 0; r < regionCount; ++r) {
    std::vector<double> x, y;
    for (int v : joined[r]) {
      x.push_back(corners[at(v)].x);
      y.push_back(corners[at(v)].y);
    }
    reports[r].keptArea = std::abs(twiceSignedArea(x, y)) / 2;
  }
  built.regionReports = std::move(reports);
  for (int r = 1; r <= static_cast<int>(regionCount); ++r) {
    std::string why;
    if (!polygonIsValid(polygonsOfRegion(built, r), &why)) {
      built.invalidRegions.push_back(r);
      built.invalidReasons.push_back(why);
    }
  }
  return built;
}

}  // namespace

BuiltMap buildMap(const std::vector<SourceRegion>& regions, const BuildOptions& options) {
  PartFlags skip, unreachable;
  for (const SourceRegion& region : regions) {
    skip.emplace_back(region.parts.size(), false);
  }
  unreachable = skip;
  BuiltMap map = buildOnce(regions, options, skip, unreachable);
  // Parts no bridge reaches are left out from the start of a second build,
  // so that their corners leave room for the detail of the rest.
  if (unreachable != skip) {
    PartFlags again = skip;
    map = buildOnce(regions, options, unreachable, again);
  }
  return map;
}

BuiltMap buildMap(const std::vector<SourceRing>& rings, int targetPoints) {
  std::vector<SourceRegion> regions;
  for (const SourceRing& ring : rings) regions.push_back({{SourcePart{ring, {}}}});
  BuildOptions options;
  options.targetPoints = targetPoints;
  return buildMap(regions, options);
}

namespace {

// A ring with its zero-width cuts split at each cut: the rings between
// the two runs of a cut, one way and back.
void splitAtCuts(const std::vector<int>& ring, std::vector<std::vector<int>>& out) {
  const std::size_t n = ring.size();
  for (std::size_t k = 0; k < n; ++k) {
    const int a = ring[k], b = ring[(k + 1) % n];
    for (std::size_t m = k + 1; m < n; ++m) {
      if (ring[m] != b || ring[(m + 1) % n] != a) continue;
      // Edge k runs a to b and edge m runs b back to a.
      std::vector<int> inner(ring.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                             ring.begin() + static_cast<std::ptrdiff_t>(m));
      std::vector<int> rest;
      for (std::size_t j = m + 1; j < n + k; ++j) rest.push_back(ring[j % n]);
      if (inner.size() >= 3) splitAtCuts(inner, out);
      if (rest.size() >= 3) splitAtCuts(rest, out);
      return;
    }
  }
  out.push_back(ring);
}

}  // namespace

std::vector<SourcePart> polygonsOfRegion(const BuiltMap& map, int region) {
  std::vector<std::vector<int>> pieces;
  splitAtCuts(map.regions.at(static_cast<std::size_t>(region - 1)), pieces);
  std::vector<SourceRing> rings;
  std::vector<double> areas;
  for (const auto& piece : pieces) {
    SourceRing ring;
    for (int p : piece) {
      ring.x.push_back(map.x[static_cast<std::size_t>(p - 1)]);
      ring.y.push_back(map.y[static_cast<std::size_t>(p - 1)]);
    }
    areas.push_back(twiceSignedArea(ring.x, ring.y));
    rings.push_back(std::move(ring));
  }
  // The rings that run the way the largest does are outer rings; the
  // others are holes, each in the smallest outer ring round it.
  std::size_t largest = 0;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    if (std::abs(areas[i]) > std::abs(areas[largest])) largest = i;
  }
  std::vector<SourcePart> parts;
  std::vector<std::size_t> outerOf;
  for (std::size_t i = 0; i < rings.size(); ++i) {
    if ((areas[i] > 0) == (areas[largest] > 0)) {
      parts.push_back({rings[i], {}});
      outerOf.push_back(i);
    }
  }
  for (std::size_t i = 0; i < rings.size(); ++i) {
    if ((areas[i] > 0) == (areas[largest] > 0)) continue;
    const SurfacePoint inside = pointOnSurface(rings[i].x, rings[i].y);
    std::size_t best = 0;
    double bestArea = HUGE_VAL;
    for (std::size_t p = 0; p < parts.size(); ++p) {
      const SourceRing& outer = parts[p].outer;
      bool in = false;
      for (std::size_t k = 0, j = outer.x.size() - 1; k < outer.x.size(); j = k++) {
        if ((outer.y[k] > inside.y) != (outer.y[j] > inside.y) &&
            inside.x < outer.x[k] + (inside.y - outer.y[k]) * (outer.x[j] - outer.x[k]) /
                                        (outer.y[j] - outer.y[k])) {
          in = !in;
        }
      }
      const double area = std::abs(areas[outerOf[p]]);
      if (in && area < bestArea) {
        bestArea = area;
        best = p;
      }
    }
    parts[best].holes.push_back(rings[i]);
  }
  return parts;
}

}  // namespace kora
