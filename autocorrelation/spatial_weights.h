#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "geobase/region_file.h"

namespace kora {

// Input that the spatial statistics cannot work on (a band that links
// nothing, k at least the number of regions, a variable without spread);
// what() is the plain message for the bottom line or the command line.
struct SpatialInputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How a set of neighbour lists was made.
enum class WeightsKind { Queen, Rook, Nearest, Band, File };

// Who neighbours whom: region r (1..R) has the neighbours lists[r - 1],
// region numbers in ascending order, never r itself and never twice.
// A region with no neighbour is an island.
struct NeighbourLists {
  std::vector<std::vector<int>> lists;

  int count() const { return static_cast<int>(lists.size()); }
  const std::vector<int>& of(int r) const {
    return lists[static_cast<std::size_t>(r - 1)];
  }
  // Every (r, neighbour) entry: a pair of contiguous regions counts twice.
  long long links() const;
  int mostNeighbours() const;
  std::vector<int> islands() const;
  // Whether every j listed for r lists r in turn.
  bool symmetric() const;
  // The lists with every missing return entry added.
  NeighbourLists symmetrised() const;
};

// Queen contiguity: two regions are neighbours when they share at least
// one point of the coordinate file.
NeighbourLists queenContiguity(const RegionTable& regions);
// Rook contiguity: they share an edge, two points consecutive in both
// rings (the closing edge from the last point to the first included).
NeighbourLists rookContiguity(const RegionTable& regions);

// The k nearest centroids of each region (plane distance; of equal
// distances the lower region number first). Not symmetric in general.
// k below 1 or at least the number of regions is refused.
NeighbourLists nearestNeighbours(const std::vector<double>& x, const std::vector<double>& y,
                                 int k);
// Every other centroid within `band` grid units. A band that links no two
// regions, or one not above 0, is refused.
NeighbourLists distanceBand(const std::vector<double>& x, const std::vector<double>& y,
                            double band);

// A few words for the report: "queen contiguity", "4 nearest neighbours",
// "distance band 2.5", "weights file A:DEMOSET.WTQ".
std::string weightsKindText(WeightsKind kind, double parameter, const std::string& file);

}  // namespace kora
