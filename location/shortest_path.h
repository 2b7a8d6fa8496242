#pragma once

#include <string>
#include <vector>

#include "networks/network_files.h"

namespace kora {

// The direct distances DD of a distance file for nodes 1..nodes: the last
// record of a pair counts, every other pair i != j is OneWayPenalty (no
// link), DD(i, i) = 0. Records naming a node outside 1..nodes are left out.
struct DirectDistanceTable {
  int nodes = 0;
  std::vector<float> dd;  // DD(a, b) at (a - 1) * nodes + (b - 1)
  float at(int a, int b) const {
    return dd[static_cast<std::size_t>(a - 1) * static_cast<std::size_t>(nodes) +
              static_cast<std::size_t>(b - 1)];
  }
};
DirectDistanceTable directDistanceTable(const DistanceFile& links, int nodes);

// The route search from `source` (Dijkstra's method with route texts): the
// tentative distance T(i) of every node when the search ends, and the route
// text PATH(i) by which it was reached (" 1 > 4 > 7"); empty for a node
// never reached.
struct Routes {
  std::vector<float> distance;
  std::vector<std::string> path;
};
Routes routesFrom(const DirectDistanceTable& direct, int source);

}  // namespace kora
