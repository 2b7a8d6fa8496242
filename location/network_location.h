#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "networks/network_files.h"
#include "platform/workers.h"

namespace kora {

// What a node may be in the network analysis.
enum class NodeStatus : std::uint8_t { Excluded = 0, Candidate = 1, Forced = 2 };

// The network analysis works on the shortest distances DM of one linkage,
// integer node weights W and the status of every node.
struct NetworkProblem {
  int nodes = 0;                   // Nmax
  std::vector<float> dm;           // DM(i, j) at (i - 1) * Nmax + (j - 1)
  std::vector<std::int32_t> w;     // W(1..Nmax)
  std::vector<NodeStatus> status;  // S(1..Nmax)
  int sites = 1;                   // NF
};

// A total of weighted distances. The weighted distances W(i) x DM(i, j) are
// rounded to whole numbers and held wide, so no network overflows them;
// a distance with no access does not enter the sum but counts the node as
// cut off, and fewer nodes cut off is always better than any sum.
struct NetworkTotal {
  std::int64_t cutOff = 0;  // demand nodes with no access to their site
  std::int64_t sum = 0;     // the weighted distances of the others
  auto operator<=>(const NetworkTotal&) const = default;
};

struct NetworkResult {
  bool enoughNodes = false;      // false: fewer usable nodes than NF
  std::vector<int> sites;        // L(1..NF), node numbers
  NetworkTotal best;             // BEST, the total of the sites
  std::vector<int> assigned;     // A(1..Nmax): each node's site
  std::int64_t totalWeight = 0;  // TW
  bool directionalGap = false;   // some DM(i, j) is a no-access value
};

// WD(i, j): W(i) x DM(i, j), the product taken in single precision like
// every real of the program, rounded to the nearest integer (halves to the
// even neighbour); NoAccess for a no-access distance of a node with weight.
inline constexpr std::int64_t NoAccess = std::numeric_limits<std::int64_t>::max();
std::int64_t weightedDistance(float dm, std::int32_t w);

// The total of a site list: every node counts with its smallest WD to a
// site.
NetworkTotal totalOf(const NetworkProblem& problem, const std::vector<int>& sites);

// The starting sites: the forced nodes, then the candidates, each in
// increasing node order, up to NF. Fewer than NF: not enough nodes.
std::vector<int> startingSites(const NetworkProblem& problem);

// The vertex-substitution search. The starting sites are the forced nodes,
// then the candidates, each in increasing node order, up to NF. A pass
// tries every node that is neither a site nor excluded, in increasing
// order, in place of every site that is not forced, keeping the first
// position that lowers the best total and any later one lowering it
// further, and makes that replacement; passes repeat until one changes
// nothing. Each node's nearest and second-nearest site are kept, so a
// trial costs one sweep over the nodes; the choices are those of computing
// every trial total afresh. `onNode` is called with every node a pass
// reaches.
// The trials of a run of candidates are computed side by side on
// `workers` when given, each against the sites as they stand; they are
// taken in node order, so the choices are the same.
NetworkResult locateInNetwork(const NetworkProblem& problem,
                              const std::function<void(int)>& onNode = {},
                              Workers* workers = nullptr);

}  // namespace kora
