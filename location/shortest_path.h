#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "networks/distance_matrix_build.h"
#include "networks/network_files.h"

namespace kora {

// The direct distances DD of a distance file for the nodes 1..nodes, held as
// the links of each from-node: the last record of a pair counts; records
// from a node to itself and records naming a node outside 1..nodes are left
// out. A pair without a record holds no link (DD(a, b) = OneWayPenalty):
// routesFrom shows why leaving it out changes no route. Memory is O(N +
// records).
struct DirectDistanceTable {
  int nodes = 0;          // N, the node count of the matrix file
  DirectDistances links;  // every link held names nodes in 1..nodes
};
DirectDistanceTable directDistanceTable(const DistanceFile& links, int nodes);

// The route texts of one search, PATH(i) at [i - 1]: " 1 > 4 > 7", empty
// for a node never reached. Only the node before each node on its route is
// kept and a text is made when asked: keeping every text would take the sum
// of the routes' lengths, N * N / 2 numbers on a chain of N nodes.
struct RouteTexts {
  // The node before i on its route at [i - 1]; the source holds itself, a
  // node never reached 0.
  std::vector<std::int32_t> before;
  std::size_t size() const { return before.size(); }
  std::string operator[](std::size_t at) const;
};

// The route search from `source` (Dijkstra's method with route texts): the
// tentative distance T(i) of every node when the search ends, and the route
// text PATH(i) by which it was reached.
struct Routes {
  std::vector<float> distance;
  RouteTexts path;
};
Routes routesFrom(const DirectDistanceTable& direct, int source);

}  // namespace kora
