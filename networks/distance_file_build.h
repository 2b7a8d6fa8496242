#pragma once

#include <vector>

#include "networks/network_files.h"

namespace kora {

// The distance file of a linkage of `net`: the node coordinates times the
// network's scale factor (so distances are in map units), then for every
// link in order the record a, b, d and either b, a, d (two-way) or b, a,
// OneWayPenalty (one-way), d being the straight length between the scaled
// nodes in 32-bit reals. Nmax is the highest node named by a link, 0 for no
// links; the trailer is the network's.
//
// A link naming a node outside the network's tables 0..M is error 9, a
// scaled coordinate or length beyond the 32-bit reals error 6, both at
// `location`.
DistanceFile buildDistanceFile(const NetworkFile& net, const std::vector<LinkRecord>& links,
                               int location = loc::BuildDistanceFile);

}  // namespace kora
