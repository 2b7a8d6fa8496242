#pragma once

#include <string>
#include <vector>

#include "networks/network_files.h"
#include "tests/harness/harness.h"

namespace kora::test {

// A linkage as the network files would hold it: the network file .NW1, the
// linkage .L11 and, made from the given distances, the distance file .D11
// and the matrix .X11. `matrix` lists DM row by row.
struct NetworkFiles {
  int nodes = 0;
  std::vector<DistanceRecord> records;
  std::vector<float> matrix;
  MapScale scale{1, "km"};
};

inline void writeNetwork(Harness& h, const NetworkFiles& f,
                         const std::string& stem = "DEMO") {
  std::vector<float> x, y;
  for (int i = 1; i <= f.nodes; ++i) {
    x.push_back(static_cast<float>(i));
    y.push_back(0);
  }
  h.writeFile(stem + ".NW1", networkFileText(NetworkFile::numbered(x, y, f.scale)));
  std::vector<LinkRecord> links;
  for (std::size_t k = 0; k + 1 < f.records.size(); k += 2) {
    LinkRecord l;
    l.number = static_cast<std::int16_t>(k / 2 + 1);
    l.start = f.records[k].from;
    l.end = f.records[k].to;
    l.direction = f.records[k + 1].distance >= OneWayPenalty ? 1 : 2;
    links.push_back(l);
  }
  h.writeFile(stem + ".L11", linkageFileText(links));
  DistanceFile d;
  d.highestNode = static_cast<std::int16_t>(f.nodes);
  d.records = f.records;
  d.scale = f.scale;
  h.writeFile(stem + ".D11", distanceFileText(d));
  DistanceMatrix m;
  m.count = static_cast<std::int16_t>(f.nodes);
  m.values = f.matrix;
  h.writeFile(stem + ".X11", distanceMatrixFileText(m));
}

// Two records for every link a-b of length d: b-a of length d, or of the
// penalty for a one-way link.
inline void addLink(NetworkFiles& f, int a, int b, float d, bool twoWay = true) {
  f.records.push_back({static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), d});
  f.records.push_back({static_cast<std::int16_t>(b), static_cast<std::int16_t>(a),
                       twoWay ? d : OneWayPenalty});
}

// Nodes 1..n in a line, links of length `step` (all two-way); DM(i, j) =
// step x |i - j|.
inline NetworkFiles lineNetwork(int n, float step) {
  NetworkFiles f;
  f.nodes = n;
  for (int i = 1; i < n; ++i) {
    addLink(f, i, i + 1, step);
  }
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      f.matrix.push_back(step * static_cast<float>(i > j ? i - j : j - i));
    }
  }
  return f;
}

}  // namespace kora::test
