#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kora {

// One line of a road layer in the map's grid coordinates, in the direction
// it was drawn; a one-way line is travelled only that way.
struct RoadLine {
  std::vector<double> x;
  std::vector<double> y;
  bool oneWay = false;
};

// The box that keeps lines in (the map's extent); what lies outside is cut
// off at its edge.
struct GridBox {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

struct RoadNetworkOptions {
  double snap = 0;                // vertices closer than this are one point
  std::optional<GridBox> extent;  // none: every line is kept whole
};

// A link of the network: its nodes (1-based, in the network's numbering),
// whether it is travelled only from `start` to `end`, and the vertices of
// its chain from start to end, both nodes included.
struct RoadLink {
  int start = 0;
  int end = 0;
  bool oneWay = false;
  std::vector<float> x;
  std::vector<float> y;
};

// The network of a road layer. Nodes are the ends of the lines and the
// vertices that two or more lines (or one line twice) pass, after the
// vertices within `snap` of one another are taken as one; the chain of
// vertices between two nodes is one link. So that every pair of nodes is
// joined by one link at most (a reader takes the last direct distance of a
// pair), a second chain between the same two nodes gets a node at one of
// its inner vertices, and a closed loop with no other junction gets two;
// identical straight segments become one link, travelled both ways where
// they run in opposite directions. Only the largest connected piece is kept
// (by its nodes; of pieces of one size the first met). Nodes are numbered
// in the order the lines meet them.
struct RoadNetwork {
  std::vector<float> x;  // node i at x[i - 1], y[i - 1], grid units
  std::vector<float> y;
  std::vector<RoadLink> links;

  // What happened on the way, for the summary.
  int linesRead = 0;
  int linesOutside = 0;      // wholly outside the extent: left out
  int linesCut = 0;          // partly outside: cut at the extent's edge
  int linesTooShort = 0;     // shorter than the snapping distance
  int pointsSnapped = 0;     // vertices moved onto another within `snap`
  int nodesAdded = 0;        // put inside parallel chains and closed loops
  int duplicatesMerged = 0;  // straight segments that repeat another
  int loopsLeftOut = 0;      // closed loops too short to carry two nodes
  int piecesLeftOut = 0;     // not connected to the largest piece
  int nodesLeftOut = 0;
  int linksLeftOut = 0;
  double lengthLeftOut = 0;  // grid units
  int piecesFound = 0;       // connected pieces before any was left out

  int oneWayLinks() const;
};

RoadNetwork buildRoadNetwork(const std::vector<RoadLine>& lines,
                             const RoadNetworkOptions& options);

}  // namespace kora
