/*
 * Turns road lines into a network by stages, each reading what the last one left. Lines become
 * pieces inside the extent, the vertices of the pieces become groups of coinciding points, and
 * each piece becomes a sequence of group numbers. The sequences are split at nodes into chains, a
 * work stack settles these until a pair of nodes has one chain, and the largest connected part is
 * written out as links. Piece order runs through it all: vertices are flattened in that order,
 * sequences share the piece's index, and chains carry it for the final numbering.
 */
#include "interchange/road_network.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace kora {

int RoadNetwork::oneWayLinks() const {
  return static_cast<int>(std::count_if(links.begin(), links.end(),
                                        [](const RoadLink& l) { return l.oneWay; }));
}

namespace {

// A run of a line's vertices inside the extent.
struct Piece {
  std::vector<double> x, y;
  bool oneWay = false;
  // Index into the input lines. A line that leaves the box and comes back gives several pieces
  // with the same index.
  int line = 0;
};

// The part of the segment p-q inside the box, as the parameters t0 <= t1
// along it; false when none of it is inside.
bool clipSegment(double px, double py, double qx, double qy, const GridBox& b, double& t0,
                 double& t1) {
  // Each box edge gives one bound on t. A negative p[k] means the segment runs inwards across that
  // edge and can raise t0; a positive one means it runs outwards and can lower t1. From x = -2 to
  // x = 2 with minX = 0, p[0] is -4 and q[0] is -2, so t0 becomes 0.5.
  t0 = 0;
  t1 = 1;
  const double dx = qx - px, dy = qy - py;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {px - b.minX, b.maxX - px, py - b.minY, b.maxY - py};
  for (int k = 0; k < 4; ++k) {
    // Parallel to this edge, so there is no crossing to divide by: the segment is wholly on one
    // side. A segment of no length takes this branch for all four edges and is tested as a point.
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
    // Equality passes, so a segment that only touches a corner counts as inside with t0 == t1. The
    // two equal vertices it yields fall into one group later and make no link.
    if (t0 > t1) return false;
  }
  return true;
}

// The pieces of a line inside the box; `cut` says whether any of it lay
// outside.
void clipLine(const RoadLine& line, int index, const std::optional<GridBox>& box,
              double snap, std::vector<Piece>& pieces, bool& cut) {
  Piece current;
  current.oneWay = line.oneWay;
  current.line = index;
  // Ends the current piece. A single vertex is dropped, since it can carry no segment, and the
  // buffers are emptied either way so that the next piece starts clean.
  const auto flush = [&] {
    if (current.x.size() >= 2) pieces.push_back(current);
    current.x.clear();
    current.y.clear();
  };
  // Coordinates without a partner in the other list are ignored.
  const std::size_t n = std::min(line.x.size(), line.y.size());
  if (!box) {
    current.x.assign(line.x.begin(), line.x.begin() + static_cast<std::ptrdiff_t>(n));
    current.y.assign(line.y.begin(), line.y.begin() + static_cast<std::ptrdiff_t>(n));
    flush();
    return;
  }
  // A vertex within the snapping distance outside the box is moved onto
  // its edge, so that a road along the edge stays whole.
  std::vector<double> xs(line.x.begin(), line.x.begin() + static_cast<std::ptrdiff_t>(n));
  std::vector<double> ys(line.y.begin(), line.y.begin() + static_cast<std::ptrdiff_t>(n));
  const auto onto = [snap](double v, double lo, double hi) {
    if (v < lo && v >= lo - snap) return lo;
    if (v > hi && v <= hi + snap) return hi;
    return v;
  };
  for (std::size_t k = 0; k < n; ++k) {
    xs[k] = onto(xs[k], box->minX, box->maxX);
    ys[k] = onto(ys[k], box->minY, box->maxY);
  }
  // A single vertex has no segment for the loop below to test, so `cut` is set here; the caller
  // uses it to tell a line outside the box from one that is too short.
  if (n == 1) {
    cut = !(xs[0] >= box->minX && xs[0] <= box->maxX && ys[0] >= box->minY &&
            ys[0] <= box->maxY);
  }
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const double px = xs[k], py = ys[k], qx = xs[k + 1], qy = ys[k + 1];
    double t0 = 0, t1 = 1;
    if (!clipSegment(px, py, qx, qy, *box, t0, t1)) {
      flush();
      cut = true;
      continue;
    }
    // The segment starts outside, so a new piece begins at the crossing and not at the vertex.
    if (t0 > 0) {
      flush();
      cut = true;
      current.x.push_back(px + t0 * (qx - px));
      current.y.push_back(py + t0 * (qy - py));
    } else if (current.x.empty()) {
      current.x.push_back(px);
      current.y.push_back(py);
    }
    // The segment leaves the box: from x = 8 to x = 12 with maxX = 10, t1 is 0.5 and the piece
    // ends at 10. If it leaves from a vertex lying on the edge, t1 is 0 and that vertex is stored
    // twice; the repeat goes when the sequences are built.
    if (t1 < 1) {
      current.x.push_back(px + t1 * (qx - px));
      current.y.push_back(py + t1 * (qy - py));
      flush();
      cut = true;
    } else {
      current.x.push_back(qx);
      current.y.push_back(qy);
    }
  }
  flush();
}

struct UnionFind {
  std::vector<int> parent;
  explicit UnionFind(std::size_t n) : parent(n) {
    std::iota(parent.begin(), parent.end(), 0);
  }
  int root(int i) {
    // Each step also points the index at its grandparent, which shortens the path for later calls.
    while (parent[static_cast<std::size_t>(i)] != i) {
      int& p = parent[static_cast<std::size_t>(i)];
      p = parent[static_cast<std::size_t>(p)];
      i = p;
    }
    return i;
  }
  // The smaller index stays the root: a point group is named by its first.
  void join(int a, int b) {
    a = root(a);
    b = root(b);
    if (a == b) return;
    if (a < b) {
      parent[static_cast<std::size_t>(b)] = a;
    } else {
      parent[static_cast<std::size_t>(a)] = b;
    }
  }
};

// A chain of point groups from node to node, and where it lies in the
// layer (for the numbering).
struct Chain {
  // Group numbers, at least two, with no number twice in a row. The first and last are the nodes.
  std::vector<int> points;
  bool oneWay = false;
  int piece = 0;
  int from = 0;  // index of its first vertex in the piece
};

double chainLength(const Chain& c, const std::vector<double>& gx,
                   const std::vector<double>& gy) {
  double sum = 0;
  for (std::size_t k = 1; k < c.points.size(); ++k) {
    const auto a = static_cast<std::size_t>(c.points[k - 1]);
    const auto b = static_cast<std::size_t>(c.points[k]);
    sum += std::hypot(gx[a] - gx[b], gy[a] - gy[b]);
  }
  return sum;
}

}  // namespace

RoadNetwork buildRoadNetwork(const std::vector<RoadLine>& lines,
                             const RoadNetworkOptions& options) {
  RoadNetwork net;
  net.linesRead = static_cast<int>(lines.size());

  // The lines cut at the extent's edge.
  std::vector<Piece> pieces;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::size_t before = pieces.size();
    bool cut = false;
    clipLine(lines[l], static_cast<int>(l), options.extent, options.snap, pieces, cut);
    if (pieces.size() == before) {
      // With a box, a line of two or more vertices that left no piece had all its segments
      // rejected. What remains for the other count is a line of fewer than two vertices, unless
      // its one vertex lay outside.
      if (cut || (lines[l].x.size() >= 2 && options.extent)) {
        ++net.linesOutside;
      } else {
        ++net.linesTooShort;
      }
    } else if (cut) {
      ++net.linesCut;
    }
  }

  // Every vertex, and the groups of those within the snapping distance.
  std::vector<double> px, py;
  // Flattened in piece order; the sequences below walk the pieces the same way to find each
  // vertex's group again.
  for (const Piece& p : pieces) {
    px.insert(px.end(), p.x.begin(), p.x.end());
    py.insert(py.end(), p.y.begin(), p.y.end());
  }
  UnionFind groups(px.size());
  if (options.snap > 0) {
    // With cells as wide as the snapping distance, two vertices within it are in the same cell or
    // in neighbouring ones, so nine cells are enough to search.
    const double cell = options.snap;
    std::unordered_map<std::uint64_t, std::vector<int>> grid;
    // Two cells may share a key. That only brings more candidates, because the distance is tested
    // for every vertex found.
    const auto keyOf = [&](std::int64_t cx, std::int64_t cy) {
      return (static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ull) ^
             static_cast<std::uint64_t>(cy);
    };
    for (std::size_t i = 0; i < px.size(); ++i) {
      const auto cx = static_cast<std::int64_t>(std::floor(px[i] / cell));
      const auto cy = static_cast<std::int64_t>(std::floor(py[i] / cell));
      for (std::int64_t dx = -1; dx <= 1; ++dx) {
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
          const auto it = grid.find(keyOf(cx + dx, cy + dy));
          if (it == grid.end()) continue;
          for (int j : it->second) {
            const auto uj = static_cast<std::size_t>(j);
            // Joining is transitive: with a snap of 1, vertices at x = 0, 0.8 and 1.6 form one
            // group, placed at 0.
            if (std::hypot(px[i] - px[uj], py[i] - py[uj]) <= options.snap) {
              groups.join(static_cast<int>(i), j);
            }
          }
        }
      }
      // Entered after the search, so a vertex does not meet itself and a pair is tested once, from
      // its later member.
      grid[keyOf(cx, cy)].push_back(static_cast<int>(i));
    }
  } else {
    std::map<std::pair<double, double>, int> seen;
    for (std::size_t i = 0; i < px.size(); ++i) {
      const auto [it, added] = seen.try_emplace({px[i], py[i]}, static_cast<int>(i));
      if (!added) groups.join(static_cast<int>(i), it->second);
    }
  }
  // Dense group numbers, each group at its first vertex.
  std::vector<int> groupOf(px.size(), -1), number(px.size(), -1);
  std::vector<double> gx, gy;
  for (std::size_t i = 0; i < px.size(); ++i) {
    const auto r = static_cast<std::size_t>(groups.root(static_cast<int>(i)));
    // The root is the smallest index of its group and is therefore met first, so numbers rise in
    // the order the points first appear.
    if (number[r] < 0) {
      number[r] = static_cast<int>(gx.size());
      gx.push_back(px[r]);
      gy.push_back(py[r]);
    }
    groupOf[i] = number[r];
    // Vertices that already coincide exactly with the group's point are not counted.
    if (px[i] != px[r] || py[i] != py[r]) ++net.pointsSnapped;
  }

  // Each piece as its groups, repeats in a row dropped.
  std::vector<std::vector<int>> sequences;
  {
    std::size_t at = 0;
    std::vector<int> usable(lines.size(), 0);
    for (const Piece& p : pieces) {
      std::vector<int> seq;
      for (std::size_t k = 0; k < p.x.size(); ++k, ++at) {
        if (seq.empty() || seq.back() != groupOf[at]) seq.push_back(groupOf[at]);
      }
      if (seq.size() >= 2) ++usable[static_cast<std::size_t>(p.line)];
      // Stored even when too short, to keep sequences[p] in step with pieces[p].
      sequences.push_back(std::move(seq));
    }
    std::vector<char> hasPiece(lines.size(), 0);
    for (const Piece& p : pieces) hasPiece[static_cast<std::size_t>(p.line)] = 1;
    for (std::size_t l = 0; l < lines.size(); ++l) {
      // Lines without a piece were counted during the cutting; this adds those whose pieces all
      // shrank to one point.
      if (hasPiece[l] && usable[l] == 0) ++net.linesTooShort;
    }
  }

  // Nodes: the ends of every piece and the groups passed more than once.
  std::vector<char> isNode(gx.size(), 0);
  std::vector<int> passes(gx.size(), 0);
  for (const auto& seq : sequences) {
    if (seq.size() < 2) continue;
    isNode[static_cast<std::size_t>(seq.front())] = 1;
    isNode[static_cast<std::size_t>(seq.back())] = 1;
    // Ends are nodes already, so only inner points are counted. If line A runs (0,0), (1,0), (2,0)
    // and B starts at (1,0), the middle of A is passed once but is a node as B's end, and A gives
    // two chains. Lines that cross without a common vertex get no node.
    for (std::size_t k = 1; k + 1 < seq.size(); ++k)
      ++passes[static_cast<std::size_t>(seq[k])];
  }
  for (std::size_t g = 0; g < gx.size(); ++g) {
    if (passes[g] >= 2) isNode[g] = 1;
  }

  // The chains between nodes, made one link per pair of nodes.
  std::vector<Chain> kept;
  std::map<std::pair<int, int>, std::size_t> ownerOf;
  // Both halves contain the point at `at`, which becomes a node by being their end. It must be an
  // inner point, so that each half keeps a segment. Such a point was passed by this chain alone,
  // so its new pairs cannot clash with existing ones.
  const auto split = [&](const Chain& c, std::size_t at) {
    Chain a = c, b = c;
    a.points.assign(c.points.begin(),
                    c.points.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    b.points.assign(c.points.begin() + static_cast<std::ptrdiff_t>(at), c.points.end());
    b.from = c.from + static_cast<int>(at);
    return std::make_pair(std::move(a), std::move(b));
  };
  std::vector<Chain> work;
  for (std::size_t p = 0; p < sequences.size(); ++p) {
    const auto& seq = sequences[p];
    if (seq.size() < 2) continue;
    std::size_t start = 0;
    for (std::size_t k = 1; k < seq.size(); ++k) {
      if (!isNode[static_cast<std::size_t>(seq[k])]) continue;
      Chain c;
      c.points.assign(seq.begin() + static_cast<std::ptrdiff_t>(start),
                      seq.begin() + static_cast<std::ptrdiff_t>(k) + 1);
      c.oneWay = pieces[p].oneWay;
      c.piece = static_cast<int>(p);
      c.from = static_cast<int>(start);
      work.push_back(std::move(c));
      start = k;
    }
  }
  std::reverse(work.begin(), work.end());  // taken from the back, in order
  // Halves go back on the stack last one first, so the first is handled next. Splitting shortens
  // chains, which brings the loop to an end.
  while (!work.empty()) {
    Chain c = std::move(work.back());
    work.pop_back();
    const std::size_t size = c.points.size();
    const int a = c.points.front(), b = c.points.back();
    if (a == b) {
      // A closed loop: two inner nodes make it three links of distinct pairs.
      if (size < 4) {
        ++net.loopsLeftOut;
        continue;
      }
      // Cuts near the thirds. A loop of 4 points has 3 segments, giving i1 = 1 and i2 = 2; one of
      // 10 points gives 3 and 6. The second split counts from the start of `rest`, hence i2 - i1.
      const std::size_t i1 = std::max<std::size_t>(1, (size - 1) / 3);
      const std::size_t i2 = std::max(i1 + 1, 2 * (size - 1) / 3);
      auto [first, rest] = split(c, i1);
      auto [second, third] = split(rest, i2 - i1);
      net.nodesAdded += 2;
      work.push_back(std::move(third));
      work.push_back(std::move(second));
      work.push_back(std::move(first));
      continue;
    }
    // Ordered, so that chains running 3 to 5 and 5 to 3 compete for the same pair.
    const std::pair<int, int> key = std::minmax(a, b);
    const auto found = ownerOf.find(key);
    if (found == ownerOf.end()) {
      // An index and not a pointer, because `kept` may move as it grows. It holds until the sort
      // below.
      ownerOf.emplace(key, kept.size());
      kept.push_back(std::move(c));
      continue;
    }
    Chain& owner = kept[found->second];
    if (size > 2) {
      auto [first, second] = split(c, size / 2);
      ++net.nodesAdded;
      work.push_back(std::move(second));
      work.push_back(std::move(first));
      continue;
    }
    if (owner.points.size() > 2) {
      // The straight one keeps the pair; the winding one gets a node.
      Chain winding = std::move(owner);
      // The straight chain takes over the slot, so the entry in ownerOf stays right.
      owner = std::move(c);
      auto [first, second] = split(winding, winding.points.size() / 2);
      ++net.nodesAdded;
      work.push_back(std::move(second));
      work.push_back(std::move(first));
      continue;
    }
    ++net.duplicatesMerged;
    // One-way survives only if both are one-way and start at the same node. One-way 4 to 7 and
    // one-way 7 to 4 give a two-way link.
    if (!c.oneWay || owner.points.front() != c.points.front()) owner.oneWay = false;
  }

  // The connected pieces; the largest stays.
  std::sort(kept.begin(), kept.end(), [](const Chain& p, const Chain& q) {
    // Slots taken over above leave `kept` out of line order. Piece and start together are unique
    // to a chain, so the order is fully determined.
    return std::tie(p.piece, p.from) < std::tie(q.piece, q.from);
  });
  UnionFind joined(gx.size());
  for (const Chain& c : kept) joined.join(c.points.front(), c.points.back());
  std::vector<int> nodesIn(gx.size(), 0);
  std::vector<char> counted(gx.size(), 0);
  std::vector<int> order;  // the pieces in the order first met
  for (const Chain& c : kept) {
    for (int g : {c.points.front(), c.points.back()}) {
      const auto ug = static_cast<std::size_t>(g);
      if (counted[ug]) continue;
      counted[ug] = 1;
      const int r = joined.root(g);
      // A count of zero before the increment marks the first node met of this connected piece.
      if (nodesIn[static_cast<std::size_t>(r)]++ == 0) order.push_back(r);
    }
  }
  // Stays -1 when there are no chains; the network then comes out empty.
  int largest = -1;
  for (int r : order) {
    if (largest < 0 || nodesIn[static_cast<std::size_t>(r)] >
                           nodesIn[static_cast<std::size_t>(largest)]) {
      largest = r;
    }
  }
  net.piecesFound = static_cast<int>(order.size());
  net.piecesLeftOut = order.empty() ? 0 : static_cast<int>(order.size()) - 1;
  for (int r : order) {
    if (r != largest) net.nodesLeftOut += nodesIn[static_cast<std::size_t>(r)];
  }

  std::vector<int> nodeNumber(gx.size(), 0);
  for (const Chain& c : kept) {
    if (joined.root(c.points.front()) != largest) {
      ++net.linksLeftOut;
      net.lengthLeftOut += chainLength(c, gx, gy);
      continue;
    }
    RoadLink link;
    for (int g : {c.points.front(), c.points.back()}) {
      // Zero means not numbered yet; the number is the size after the push, hence 1-based.
      int& n = nodeNumber[static_cast<std::size_t>(g)];
      if (n == 0) {
        net.x.push_back(static_cast<float>(gx[static_cast<std::size_t>(g)]));
        net.y.push_back(static_cast<float>(gy[static_cast<std::size_t>(g)]));
        n = static_cast<int>(net.x.size());
      }
    }
    link.start = nodeNumber[static_cast<std::size_t>(c.points.front())];
    link.end = nodeNumber[static_cast<std::size_t>(c.points.back())];
    link.oneWay = c.oneWay;
    // Taken from the groups and not from the drawn vertices, so a link's ends match its nodes
    // exactly.
    for (int g : c.points) {
      link.x.push_back(static_cast<float>(gx[static_cast<std::size_t>(g)]));
      link.y.push_back(static_cast<float>(gy[static_cast<std::size_t>(g)]));
    }
    net.links.push_back(std::move(link));
  }
  return net;
}

}  // namespace kora
