#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/workers.h"
#include "networks/network_files.h"

namespace kora {

// The direct distances DM of a distance file as lists per from-node: for
// every ordered pair i != j named by some record, the distance of the last
// record for that pair; pairs without a record are not held (they stand
// at NoLinkDistance). Records naming a node outside 1..Nmax and records
// from a node to itself play no part in shortest distances and are left out.
struct DirectDistances {
  int nodes = 0;                    // Nmax
  std::vector<std::int32_t> first;  // links of node i: first[i - 1] .. first[i] - 1
  std::vector<std::int32_t> to;
  std::vector<float> length;
};
DirectDistances directDistances(const DistanceFile& file);

// Shortest distances from one source, with the program's 32-bit reals: a
// tentative distance improves only when T(u) + DM(u, i), rounded to a
// 32-bit real, is below it, and nothing at or above NoLinkDistance is ever
// reached. Since every distance is at least 0 and rounding keeps order,
// each node's value is the least rounded sum over the paths to it, whatever
// order the nodes are taken in; this is the value of the settle-the-nearest
// method run node by node. The solver keeps its tables between sources.
class ShortestDistances {
 public:
  explicit ShortestDistances(const DirectDistances& dm);
  // Fills row[0 .. Nmax - 1] with the distances from `source` (row[source
  // - 1] = 0); false when some node stays at NoLinkDistance (the network is
  // not connected; the row is then incomplete).
  bool fromSource(int source, float* row);

 private:
  // The links of a node side by side, for one cache line per few links.
  struct Arc {
    std::int32_t to;  // 0-based
    float length;
  };
  // The nodes reached and not yet settled, in a 4-ary heap by tentative
  // distance; at_[v] is v's place in it, or one of the marks below.
  struct Queued {
    float key;
    std::int32_t node;
  };
  static constexpr std::int32_t NotReached = -1;
  static constexpr std::int32_t Settled = -2;
  void siftUp(std::size_t place, Queued q);
  Queued popLeast();

  int nodes_;
  std::vector<std::int32_t> first_;
  std::vector<Arc> arcs_;
  std::vector<Queued> heap_;
  std::vector<std::int32_t> at_;
};

// The outcome of a matrix build.
struct MatrixBuildResult {
  bool connected = true;
  // Some value is OneWayPenalty or more: some node can be reached from
  // some other only against a one-way link.
  bool directionalGaps = false;
};

// Where the bytes of the matrix file go, and what the build reports while
// it runs. `write` gets the file's bytes in order, whole rows at a time as
// soon as they hold `pieceBytes` (the first call begins with the count
// line); the pieces stay valid only during the call. `progress` gets the
// source of each row once its bytes are written, and the last one again at
// the end. Either may raise a numbered error; the build then stops.
struct MatrixSink {
  std::function<void(std::span<const std::string_view> pieces)> write;
  std::function<void(int source)> progress;
  std::size_t pieceBytes = std::size_t{1} << 20;
};

// The distance-matrix file of `file`, row by row. Rows are computed on the
// machine's workers when there are some and written in order; only a few
// rows per worker are held at a time. A not-connected network stops the
// build at the first source that cannot reach every node, and the bytes
// written so far are of no use. Memory running out is error 7 at
// loc::BuildDistanceMatrix.
MatrixBuildResult buildDistanceMatrix(const DistanceFile& file, Workers* workers,
                                      const MatrixSink& sink);

}  // namespace kora
