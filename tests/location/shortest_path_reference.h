#pragma once

// The route search node by node on a dense table of direct distances, as
// option 4.3 first ran it: O(N * N) memory, and every node scanned for
// every settled node. Kept as the reference the queue-based search must
// match bit for bit.

#include <cstddef>
#include <string>
#include <vector>

#include "networks/network_files.h"
#include "shell/number_form.h"

namespace kora::test {

// DD(a, b) at (a - 1) * nodes + (b - 1): the last record of a pair counts,
// every other pair i != j is OneWayPenalty, DD(i, i) = 0; records naming a
// node outside 1..nodes are left out.
struct DenseDirectDistances {
  int nodes = 0;
  std::vector<float> dd;
  float at(int a, int b) const {
    return dd[static_cast<std::size_t>(a - 1) * static_cast<std::size_t>(nodes) +
              static_cast<std::size_t>(b - 1)];
  }
};

inline DenseDirectDistances denseDirectDistances(const DistanceFile& links, int nodes) {
  DenseDirectDistances d;
  d.nodes = nodes;
  const auto n = static_cast<std::size_t>(nodes);
  d.dd.assign(n * n, OneWayPenalty);
  for (std::size_t i = 0; i < n; ++i) {
    d.dd[i * n + i] = 0;
  }
  for (const DistanceRecord& r : links.records) {
    if (r.from >= 1 && r.from <= nodes && r.to >= 1 && r.to <= nodes && r.from != r.to) {
      d.dd[static_cast<std::size_t>(r.from - 1) * n + static_cast<std::size_t>(r.to - 1)] =
          r.distance;
    }
  }
  return d;
}

struct DenseRoutes {
  std::vector<float> distance;
  std::vector<std::string> path;
};

inline DenseRoutes denseRoutesFrom(const DenseDirectDistances& direct, int source) {
  const int n = direct.nodes;
  const auto size = static_cast<std::size_t>(n);
  auto at = [](int i) { return static_cast<std::size_t>(i - 1); };
  DenseRoutes r;
  r.distance.assign(size, OneWayPenalty);
  r.path.assign(size, std::string());
  std::vector<bool> settled(size, false);
  r.distance[at(source)] = 0;
  r.path[at(source)] = numberText(source);
  int u = source;
  const long long maxSteps = static_cast<long long>(n) * n + n;
  for (long long step = 0; step < maxSteps; ++step) {
    for (int i = 1; i <= n; ++i) {
      if (i == source) {
        continue;
      }
      const float through = direct.at(u, i) + r.distance[at(u)];
      if (through < r.distance[at(i)]) {
        r.distance[at(i)] = through;
        r.path[at(i)] = r.path[at(u)] + " >" + numberText(i);
        settled[at(i)] = false;
      }
    }
    int next = 0;
    for (int i = 1; i <= n; ++i) {
      if (i != source && !settled[at(i)] && r.distance[at(i)] < OneWayPenalty &&
          (next == 0 || r.distance[at(i)] < r.distance[at(next)])) {
        next = i;
      }
    }
    if (next == 0) {
      break;
    }
    settled[at(next)] = true;
    u = next;
  }
  return r;
}

}  // namespace kora::test
