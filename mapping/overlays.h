#pragma once

#include <string>
#include <vector>

#include "mapping/class_bounds.h"
#include "points/points_file.h"

namespace kora {

// The regional variable of a thematic map and its classes.
struct ThematicOverlay {
  std::string name;
  std::vector<float> values;  // region r's value is values[r - 1]
  ClassBounds classes;
};

// The point sets of a points overlay, in the order chosen.
struct PointsOverlay {
  struct Set {
    std::string fileName;
    std::string label;  // at most 15 characters
    PointSet points;
  };
  std::vector<Set> sets;
};

// The networks of a network overlay, each with one of its linkage files.
struct NetworkOverlay {
  struct Link {
    int from = 0;  // positions in the network's node list, 1-based
    int to = 0;
  };
  struct Network {
    std::string networkFile;
    std::string linkageFile;
    std::string label;  // at most 15 characters
    std::vector<int> nodeNumbers;
    std::vector<float> x;
    std::vector<float> y;
    std::vector<Link> links;
  };
  std::vector<Network> networks;
};

}  // namespace kora
