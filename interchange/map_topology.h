#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace kora {

// One region of a boundary layer: its outline as a closed ring, the first
// vertex not repeated at the end, in plane coordinates (the map's grid).
struct SourceRing {
  std::vector<double> x;
  std::vector<double> y;
};

// One region of a layer as its file gives it: one or more parts, each an
// outer ring with the rings of its holes (plane coordinates, as above).
struct SourcePart {
  SourceRing outer;
  std::vector<SourceRing> holes;
};
struct SourceRegion {
  std::vector<SourcePart> parts;
};

// Which parts of a region of several parts the map keeps: the one of the
// largest area, or all of them joined into one ring by zero-width cuts.
enum class PartsRule { Largest, All };

struct BuildOptions {
  int targetPoints = 999;
  PartsRule parts = PartsRule::Largest;
};

// What became of one region on the way into the map (areas in square grid
// units, as the layer gives them and as the map keeps them).
struct RegionReport {
  double sourceArea = 0;
  double keptArea = 0;
  int partsKept = 0;
  int partsDropped = 0;
  int holesKept = 0;
  int holesDropped = 0;
};

// A layer that cannot become a map; what() says why in words for the user.
struct MapBuildError : std::runtime_error {
  using std::runtime_error::runtime_error;
  MapBuildError(const std::string& what, int needed)
      : std::runtime_error(what), pointsNeeded(needed) {}
  // For a map that cannot be brought into its points: the fewest points
  // it came down to (0 for other faults).
  int pointsNeeded = 0;
};

// A map in the shape of the coordinate and region files: points numbered
// 1..N (point i is x[i - 1], y[i - 1]), the outline of the whole map
// through points 1..perimeterCount in order, and each region as its point
// numbers in order round it.
struct BuiltMap {
  std::vector<float> x;
  std::vector<float> y;
  int perimeterCount = 0;
  std::vector<std::vector<int>> regions;

  int pointsBefore = 0;     // distinct corners of the layer before simplification
  int outlinePieces = 0;    // separate pieces of land the outline runs round
  int outlineGaps = 0;      // gaps inside the outline that no region covers
  int verticesRemoved = 0;  // corners taken out by simplification
  // The largest change of a region's area by simplification, as a fraction
  // of its area, and the region (1-based; 0 when nothing changed).
  double largestAreaChange = 0;
  int largestAreaChangeRegion = 0;

  std::vector<RegionReport> regionReports;  // one per region, in order
  int holesKept = 0;
  // Regions (1-based) whose polygon, cuts taken out, is not a valid polygon
  // (a ring that touches or crosses itself, a hole outside its part), as
  // where the layer's own polygon is not valid.
  std::vector<int> invalidRegions;
  std::vector<std::string> invalidReasons;  // one per invalid region

  int pointCount() const { return static_cast<int>(x.size()); }
};

// Builds the map of `regions` (region r is regions[r - 1]) with at most
// `options.targetPoints` points. Coordinates are taken at the map's single
// precision, and corners at the same place become one point shared by every
// region through it; a corner repeated in a row and a spike (out to a
// corner and straight back) are taken out. The boundary pieces between
// junctions (where three or more regions meet, or the outline) are
// simplified each once, the same for every region along them, taking out
// first the corners whose removal changes the least area, and never a
// corner whose removal would make a line cross or touch another, leave a
// ring below three corners or without area, fold a closed piece onto
// itself, or lay two pieces between the same junctions onto one line.
//
// A region is one ring: a hole is kept by a zero-width cut from its part's
// ring (the ring runs along the cut, round the hole and back), through the
// region, so that area, centroid, point-in-region and fill are those of the
// region with its hole; a hole that is another region shares its points.
// With PartsRule::All the other parts are joined the same way, each along
// the shortest bridge outside every region; a part no such bridge reaches
// is left out. Rings are joined shortest bridge first (bridges of one
// length by the places of their ends), each region's parts to the largest
// as the map keeps it, so the cuts depend on the kept rings alone and a
// map exported and imported again gets them back. regionReports says
// per region what was kept; invalidRegions names the regions whose polygon
// (cuts taken out) is not valid. The outline piece enclosing the most area comes first;
// the remaining points follow in the order the regions first use them.
// Throws MapBuildError when a region has no ring of three distinct corners
// or the map cannot be brought down to the target.
BuiltMap buildMap(const std::vector<SourceRegion>& regions, const BuildOptions& options);

// The same for regions of one ring each (region r is rings[r - 1]).
BuiltMap buildMap(const std::vector<SourceRing>& rings, int targetPoints);

// The polygon that region `region` (1-based) of the map stands for, with its
// zero-width cuts taken out: its parts, each an outer ring with its holes.
std::vector<SourcePart> polygonsOfRegion(const BuiltMap& map, int region);

// Twice the signed area of the closed polygon (positive counter-clockwise).
double twiceSignedArea(const std::vector<double>& x, const std::vector<double>& y);

// A point strictly inside a simple polygon or a region ring with its cuts
// (not its centroid, which may lie outside a concave one): the middle of the widest stretch inside along a
// horizontal line between two corner heights near the middle of its height.
struct SurfacePoint {
  double x = 0;
  double y = 0;
};
SurfacePoint pointOnSurface(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace kora
