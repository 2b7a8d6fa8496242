#include "location/shortest_path.h"

#include <cstddef>

#include "shell/number_form.h"

namespace kora {

DirectDistanceTable directDistanceTable(const DistanceFile& links, int nodes) {
  DirectDistanceTable d;
  d.nodes = nodes;
  const auto n = static_cast<std::size_t>(nodes);
  d.dd.assign(n * n, OneWayPenalty);
  for (std::size_t i = 0; i < n; ++i) {
    d.dd[i * n + i] = 0;
  }
  for (const DistanceRecord& r : links.records) {
    if (r.from >= 1 && r.from <= nodes && r.to >= 1 && r.to <= nodes && r.from != r.to) {
      d.dd[static_cast<std::size_t>(r.from - 1) * n +
           static_cast<std::size_t>(r.to - 1)] = r.distance;
    }
  }
  return d;
}

Routes routesFrom(const DirectDistanceTable& direct, int source) {
  const int n = direct.nodes;
  const auto size = static_cast<std::size_t>(n);
  auto at = [](int i) { return static_cast<std::size_t>(i - 1); };
  Routes r;
  r.distance.assign(size, OneWayPenalty);
  r.path.assign(size, std::string());
  std::vector<bool> settled(size, false);
  r.distance[at(source)] = 0;
  r.path[at(source)] = numberText(source);
  int u = source;
  // Distances of 0 or more settle each node once; the bound ends the search
  // even for a hand-edited file with negative lengths.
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

}  // namespace kora
