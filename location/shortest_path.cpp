#include "location/shortest_path.h"

#include <algorithm>

#include "shell/number_form.h"

namespace kora {

DirectDistanceTable directDistanceTable(const DistanceFile& links, int nodes) {
  DirectDistanceTable d;
  d.nodes = std::max(nodes, 0);
  if (links.highestNode <= d.nodes) {
    d.links = directDistances(links);
  } else {
    // A matrix file of fewer nodes than the distance file (a hand-edited
    // pair of files): the records naming a node above N are left out.
    DistanceFile within;
    within.highestNode = static_cast<std::int16_t>(d.nodes);
    within.records = links.records;
    d.links = directDistances(within);
  }
  return d;
}

std::string RouteTexts::operator[](std::size_t at) const {
  auto node = static_cast<std::int32_t>(at + 1);
  if (at >= before.size() || before[at] == 0) {
    return {};
  }
  // From the node back to the source, which holds itself. Every node's
  // before was settled ahead of it, so the walk ends; the bound keeps it
  // from running on whatever the table holds.
  std::vector<std::int32_t> route{node};
  for (std::size_t step = 0; step < before.size(); ++step) {
    const std::int32_t b = before[static_cast<std::size_t>(node - 1)];
    if (b == node || b < 1 || static_cast<std::size_t>(b) > before.size()) {
      break;
    }
    route.push_back(b);
    node = b;
  }
  std::string text;
  for (auto it = route.rbegin(); it != route.rend(); ++it) {
    if (it != route.rbegin()) {
      text += " >";
    }
    text += numberText(*it);
  }
  return text;
}

namespace {

// An entry of the queue of reached nodes: the least distance first, the
// lowest node number on ties. A node improved again is pushed again; the
// entry it leaves behind comes out after the node is settled and is passed
// over.
struct Tentative {
  float distance;
  std::int32_t node;
};
bool laterThan(const Tentative& a, const Tentative& b) {
  return a.distance != b.distance ? a.distance > b.distance : a.node > b.node;
}

}  // namespace

// The node-by-node method: relax every node i from the current node u in
// increasing order (DD(u, i) + T(u) < T(i) improves T(i), makes PATH(i) =
// PATH(u) + " >" + i and unsettles i), then settle the unsettled node of
// least T below OneWayPenalty, the lowest number on ties. Here the nodes
// come from a queue and only u's links are relaxed, with the same 32-bit
// sum DD(u, i) + T(u) and the same strict "<". For lengths of 0 or more
// this gives the same T and PATH as relaxing every node:
//  - Rounding keeps order and x + 0 = x, so T(u) + d >= T(u) for d >= 0:
//    no value made from u is below T(u), the settled T never go down from
//    one node to the next, and a settled node (T at most T(u)) is never
//    improved again. Skipping the settled nodes changes nothing.
//  - A pair without a link holds OneWayPenalty. T(i) starts at
//    OneWayPenalty and only goes down, so T(i) <= OneWayPenalty <=
//    OneWayPenalty + T(u): the sum never wins, and neither does a link of
//    OneWayPenalty or more (the reverse record of a one-way link). Leaving
//    them out changes nothing.
//  - The queue gives the unsettled node of least (T, number), as the scan
//    does; every reached node has T below OneWayPenalty.
//  - Within one u each i is improved at most once and PATH(i) depends only
//    on PATH(u), which no longer changes, so the order of u's links does
//    not matter; the last u that improved i is the node before i.
// A hand-edited file may hold negative lengths. Each node is still settled
// once and never changed after, and a link of OneWayPenalty or more is
// never travelled, so the search ends after one pass over the links (the
// node-by-node method would unsettle nodes again and, round a cycle of
// negative length, run until its step bound). Each node's T is then the
// 32-bit sum along the route shown, though a shorter route may exist.
Routes routesFrom(const DirectDistanceTable& direct, int source) {
  const int n = direct.nodes;
  const auto size = static_cast<std::size_t>(n);
  auto at = [](std::int32_t i) { return static_cast<std::size_t>(i - 1); };
  Routes r;
  r.distance.assign(size, OneWayPenalty);
  r.path.before.assign(size, 0);
  if (source < 1 || source > n) {
    return r;
  }
  const DirectDistances& links = direct.links;
  std::vector<bool> settled(size, false);
  std::vector<Tentative> queue;
  r.distance[at(source)] = 0;
  r.path.before[at(source)] = source;
  settled[at(source)] = true;
  std::int32_t u = source;
  for (;;) {
    if (u <= links.nodes) {
      const float tu = r.distance[at(u)];
      const auto end = static_cast<std::size_t>(links.first[at(u) + 1]);
      for (auto k = static_cast<std::size_t>(links.first[at(u)]); k < end; ++k) {
        const std::int32_t i = links.to[k];
        const float length = links.length[k];
        if (i < 1 || i > n || settled[at(i)] || !(length < OneWayPenalty)) {
          continue;
        }
        const float through = length + tu;
        if (through < r.distance[at(i)]) {
          r.distance[at(i)] = through;
          r.path.before[at(i)] = u;
          queue.push_back({through, i});
          std::push_heap(queue.begin(), queue.end(), laterThan);
        }
      }
    }
    while (!queue.empty() && settled[at(queue.front().node)]) {
      std::pop_heap(queue.begin(), queue.end(), laterThan);
      queue.pop_back();
    }
    if (queue.empty()) {
      break;
    }
    u = queue.front().node;
    std::pop_heap(queue.begin(), queue.end(), laterThan);
    queue.pop_back();
    settled[at(u)] = true;
  }
  return r;
}

}  // namespace kora
