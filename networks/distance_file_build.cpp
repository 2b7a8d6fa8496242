/*
 * Turns a network and its typed links into distance records, scaling the node coordinates first
 * and then measuring each link between the scaled points. Each link yields two records, one per
 * direction, and any bad node number or non-finite result raises an error at the caller's
 * location.
 */
#include "networks/distance_file_build.h"

#include <algorithm>
#include <cmath>

#include "platform/numbered_error.h"
#include "shell/errors.h"

namespace kora {

namespace {

float finiteOrOverflow(float v, int location) {
  if (!std::isfinite(v)) {
    raiseError(err::Overflow, location);
  }
  return v;
}

}  // namespace

DistanceFile buildDistanceFile(const NetworkFile& net, const std::vector<LinkRecord>& links,
                               int location) {
  NodeTables nodes = placeNodes(net);
  const float f = net.scale.factor;
  // Node 0 (a table entry no link may name from the keyboard) keeps its
  // grid value, as the scaling runs over the nodes 1..M.
  for (std::size_t i = 1; i < nodes.x.size(); ++i) {
    nodes.x[i] = finiteOrOverflow(nodes.x[i] * f, location);
    nodes.y[i] = finiteOrOverflow(nodes.y[i] * f, location);
  }
  DistanceFile file;
  file.scale = net.scale;
  const auto inTables = [&](int node) { return node >= 0 && node <= net.highestNode; };
  for (const LinkRecord& link : links) {
    // Must come before the casts and table reads below, as a negative number would become a huge
    // index.
    if (!inTables(link.start) || !inTables(link.end)) {
      raiseError(err::SubscriptOutOfRange, location);
    }
    file.highestNode = std::max({file.highestNode, link.start, link.end});
    const auto a = static_cast<std::size_t>(link.start);
    const auto b = static_cast<std::size_t>(link.end);
    const float dx = nodes.x[a] - nodes.x[b];
    const float dy = nodes.y[a] - nodes.y[b];
    // The squared sum is checked before the root, so a dx of 2e19 already overflows, its square of
    // 4e38 exceeding the 32-bit range.
    const float d = finiteOrOverflow(std::sqrt(finiteOrOverflow(dx * dx + dy * dy, location)),
                                     location);
    file.records.push_back({link.start, link.end, d});
    file.records.push_back({link.end, link.start, link.twoWay() ? d : OneWayPenalty});
  }
  return file;
}

}  // namespace kora
