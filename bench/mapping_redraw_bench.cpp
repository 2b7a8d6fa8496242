// One redraw of the DEMOSET map, as every pan, zoom or restore makes it:
// the screen cleared and every layer drawn again. A redraw should stay far
// below the time a person notices (tens of milliseconds).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "mapping/map_display.h"
#include "platform/machine.h"
#include "networks/network_files.h"
#include "points/points_file.h"
#include "variables/variable_file.h"

namespace {

std::string demoset(const std::string& ext) {
  std::ifstream in(std::filesystem::path(KORA_SOURCE_DIR) / "data" / ("DEMOSET." + ext),
                   std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

kora::MapSession baseMap() {
  kora::MapSession m;
  m.base = kora::parseBaseMap(demoset("COO"), demoset("REG"), demoset("PNT"));
  m.base.regionShown.assign(static_cast<std::size_t>(m.base.regionCount()), true);
  m.view = kora::initialiseWindow(m.base.extent);
  m.title = kora::mapTitle("River town");
  m.showRegions = m.labelRegions = m.gridLines = true;
  return m;
}

void redraw(benchmark::State& state, const kora::MapSession& m) {
  kora::Machine machine;
  kora::Session s(machine);
  s.state.graphicsAvailable = true;
  for (auto _ : state) {
    kora::drawMap(s, m);
    benchmark::DoNotOptimize(machine.graphics.memory().data());
  }
}

// Regions, their numbers and the grid.
void BM_RedrawRegionsLabelsGrid(benchmark::State& state) { redraw(state, baseMap()); }
BENCHMARK(BM_RedrawRegionsLabelsGrid)->Unit(benchmark::kMicrosecond);

// The same with every coordinate point numbered as well.
void BM_RedrawWithCoordinateLabels(benchmark::State& state) {
  kora::MapSession m = baseMap();
  m.labelCoordinates = true;
  redraw(state, m);
}
BENCHMARK(BM_RedrawWithCoordinateLabels)->Unit(benchmark::kMicrosecond);

// A choropleth of the first variable in five classes with the schools and
// the road network: every region flood-filled with its tile.
void BM_RedrawChoroplethSchoolsRoads(benchmark::State& state) {
  kora::MapSession m = baseMap();
  const kora::VariableTable t = kora::parseVariableFile(demoset("VAR"), 0);
  m.variableOverlay = true;
  m.thematic.name = t.names[0];
  m.thematic.values = t.values[0];
  m.thematic.classes = *kora::equalIntervalClasses(t.values[0], 5);
  m.pointsOverlay = 2;
  m.points.sets.push_back({"PT1", "Schools", kora::parsePointsFile(demoset("PT1"), 0)});
  m.networkOverlay = 1;
  kora::NetworkOverlay::Network roads;
  for (const auto& node : kora::parseNetworkFile(demoset("NW1"), 0).nodes) {
    roads.nodeNumbers.push_back(node.number);
    roads.x.push_back(node.x);
    roads.y.push_back(node.y);
  }
  for (const auto& link : kora::parseLinkageFile(demoset("L11"), 0)) {
    roads.links.push_back({link.start, link.end});
  }
  m.networks.networks.push_back(roads);
  redraw(state, m);
}
BENCHMARK(BM_RedrawChoroplethSchoolsRoads)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
