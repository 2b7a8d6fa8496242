#pragma once

#include <string>
#include <vector>

#include "shell/session.h"

namespace kora {

// The network files the network analysis and the shortest path read, as
// these dialogues use them.

// A distance-matrix file: Nmax and DM(s, t) at (s - 1) * Nmax + (t - 1).
struct DistanceMatrix {
  int nodes = 0;
  std::vector<float> dm;
};
DistanceMatrix loadDistanceMatrix(Session& s, const std::string& name, int location);

// The weights of a nodes weights file for `count` nodes.
std::vector<float> loadNodesWeights(Session& s, const std::string& name, int count,
                                    int location);

// A distance file: the directed records of the links and the trailer.
struct LinkDistances {
  struct Record {
    int from = 0, to = 0;
    float distance = 0;
  };
  int nodes = 0;  // Nmax, the highest node named by a link
  std::vector<Record> records;
  float scale = 1;
  std::string units;
};
LinkDistances loadLinkDistances(Session& s, const std::string& name, int location);

}  // namespace kora
