#include "location/path_dialogue.h"

#include <algorithm>
#include <optional>
#include <string>

#include "location/location_screens.h"
#include "location/locations.h"
#include "location/shortest_path.h"
#include "networks/matrix_reader.h"
#include "shell/file_naming.h"
#include "shell/number_form.h"
#include "shell/picture.h"
#include "shell/print_screen.h"
#include "shell/screen_ops.h"
#include "shell/typed_input.h"

namespace kora {

namespace {

void openPathScreen(Session& s) {
  openScreen(s, "4.3", "SHORTEST PATH THROUGH A NETWORK");
}

// SP is read one row at a time: the row of the source asked for, from the
// file as far as that row (a large matrix is never held whole).
struct PathData {
  std::string matrixName;
  int count = 0;                // Nmax
  int rowSource = 0;            // the source whose row is held
  std::vector<float> row;       // SP(rowSource, 1..Nmax)
  DirectDistanceTable direct;   // DD
  float scale = 1;
  std::string units;
  int nodes() const { return count; }
  float sp(int from, int to) const {
    (void)from;  // always the source of the row held
    return row[static_cast<std::size_t>(to - 1)];
  }
};

void loadRow(Session& s, PathData& data, int source) {
  if (data.rowSource != source) {
    data.row = scanDistanceMatrixFile(s, data.matrixName, loc::ReadPathMatrix,
                                      {MatrixWanted::Kind::Row, source})
                   .values;
    data.rowSource = source;
  }
}

// The introduction, the network and linkage, and the matrix and distance
// files read.
PathData choosePathData(Session& s) {
  openPathScreen(s);
  locate(s, 5, 1);
  printLine(s, "KORA finds the shortest path from any specified node in a network to");
  printLine(s, "all other nodes in the same network.  Note that the shortest path");
  printLine(s, "takes account of any directional constraints imposed when the net-");
  printLine(s, "work was defined.");
  printLine(s);
  const ChosenLinkage chosen =
      chooseLinkage(s, 10, loc::ChoosePathNetwork, loc::ChoosePathLinkage);
  const std::string distanceName = dataFileName(s, "D" + chosen.network + chosen.linkage);
  beepAndClearBottomLine(s);
  print(s, "Loading data files. . . .");
  PathData data;
  data.matrixName = chosen.matrixName;
  data.count = scanDistanceMatrixFile(s, chosen.matrixName, loc::ReadPathMatrix,
                                      {MatrixWanted::Kind::CountOnly})
                   .count;
  const DistanceFile links = readDistanceFile(s, distanceName, loc::ReadPathDistances);
  data.direct = directDistanceTable(links, data.nodes());
  data.scale = links.scale.factor;
  data.units = links.scale.unit;
  return data;
}

// Step 6: the source node, or std::nullopt for 0.
std::optional<int> askSource(Session& s, int nodes) {
  openPathScreen(s);
  printAt(s, 5, 1, "There are" + numberForm(nodes) + "nodes in the network.");
  locate(s, 7, 1);
  const auto source =
      askCount(s, "Enter the number of the source node (0 to quit): ", {0, nodes});
  if (!source || *source == 0) {
    return std::nullopt;
  }
  return *source;
}

// The shortest distances from the source to every node.
void showDistanceTable(Session& s, const PathData& data, int source) {
  double smallest = 0;
  double largest = 0;
  for (int t = 1; t <= data.nodes(); ++t) {
    const float d = data.sp(source, t);
    if (d < OneWayPenalty) {
      smallest = std::min(smallest, static_cast<double>(d));
      largest = std::max(largest, static_cast<double>(d));
    }
  }
  const int en = extraPositions("##", 0, data.nodes());
  const int ed = extraPositions("#####.##", smallest, largest);
  const TableLayout layout = tableLayout(26, 23, 2 * en + ed);
  const std::string nodeField = widened("##", en);
  const std::string distanceField = widened("#####.## ", ed);

  openPathScreen(s);
  const auto heading = [&](const char* from, const char* to, const char* distance) {
    return blanks(en) + from + blanks(en) + to + blanks(ed) + distance;
  };
  printTableHeading(s, 5, heading("From    ", "To      ", "    Grid  "), layout);
  printTableHeading(s, 6, heading("Node    ", "Node    ", "Distance  "), layout);
  printTableHeading(s, 7, std::string(static_cast<std::size_t>(24 + 2 * en + ed), '-') + "  ",
                    layout);
  showColumnTable(
      s, data.nodes(), layout,
      [&](int t) {
        const float d = data.sp(source, t);
        return " " + formatPicture(nodeField, {source}) + "      " +
               formatPicture(nodeField, {t}) + "    " +
               (d >= OneWayPenalty ? blanks(ed) + " No Path "
                                   : formatPicture(distanceField, {d}));
      },
      [&] { askPrintScreen(s); });
  askPrintScreen(s);
}

// The route to one destination. The matrix holds map units (the node coordinates were
// scaled when the distance file was made), so the grid total is the matrix value divided
// by the scale factor and the map total is the matrix value.
void showRoute(Session& s, const PathData& data, const Routes& routes, int source,
               int t) {
  openPathScreen(s);
  locate(s, 5, 1);
  const float d = data.sp(source, t);
  if (d >= OneWayPenalty) {
    printLine(s, "There is no path from node " + numberForm(source) + " to node " +
                     numberForm(t) + ".");
  } else {
    printLine(s, "The shortest path from node " + numberForm(source) + " to node " +
                     numberForm(t) + " is as follows:");
    printLine(s);
    printLine(s);
    printLine(s, "   " + routes.path[static_cast<std::size_t>(t - 1)]);
    printLine(s);
    printLine(s);
    const float grid = data.scale != 0 ? d / data.scale : d;
    printLine(s, "Total distance in grid units = " + formatPicture("#####.##", {grid}));
    printLine(s);
    printLine(s,
              "Total distance in " + data.units + " = " + formatPicture("#####.##", {d}));
  }
  askPrintScreen(s);
}

// The routes from one source, to destinations asked one at a time.
void showPaths(Session& s, const PathData& data, int source) {
  if (!askYesOnly(s, "Do you want to see the actual paths taken -- Y/N?")) {
    return;
  }
  beepAndClearBottomLine(s);
  print(s, "Finding shortest paths. . . .");
  const Routes routes = routesFrom(data.direct, source);
  for (;;) {
    beepAndClearBottomLine(s);
    const auto t =
        askCount(s, "Enter destination node desired (0 to quit): ", {0, data.nodes()});
    if (!t || *t == 0) {
      return;
    }
    showRoute(s, data, routes, source, *t);
  }
}

}  // namespace

void runShortestPath(Session& s) {
  PathData data = choosePathData(s);
  while (const auto source = askSource(s, data.nodes())) {
    loadRow(s, data, *source);
    showDistanceTable(s, data, *source);
    showPaths(s, data, *source);
  }
}

}  // namespace kora
