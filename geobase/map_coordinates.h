#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geobase/locations.h"
#include "shell/session.h"

namespace kora {

// The most coordinate points a map may have.
inline constexpr int MaxMapPoints = 999;

// The map's coordinate points in memory. Points are numbered 1..N by their
// position in the coordinate file; element 0 of x and y holds a copy of
// point 1 where the coordinates and regions menu loads the set. A length in
// scale units is a grid length times scaleFactor, an area a grid area times
// scaleFactor squared.
struct MapCoordinates {
  std::int16_t pointCount = 0;      // N
  std::int16_t perimeterCount = 0;  // P: points 1..P run round the map's outline
  std::vector<std::int16_t> label;  // 0..N, label[0] unused
  std::vector<float> x;             // 0..N, grid units
  std::vector<float> y;
  float scaleFactor = 0;
  std::string scaleUnit;

  // A set is held while its point count is above 0.
  bool held() const { return pointCount > 0; }
  void discard() { *this = MapCoordinates{}; }
  float X(int i) const { return x[static_cast<std::size_t>(i)]; }
  float Y(int i) const { return y[static_cast<std::size_t>(i)]; }
};

// The coordinate file, prefix + ".COO":
//   line 1        N, P
//   lines 2..N+1  i, X(i), Y(i)
//   line N+2      F, U
// in print zones, numbers in the number form, CR LF.
std::string coordinateFileText(const MapCoordinates& map);

// Reads the bytes of a coordinate file into a set (tables 0..N). A file
// that ends early is error 62 (an empty scale unit after the factor is
// no item short: the unit is then ""); a label or count beyond 16 bits or a
// coordinate beyond the single-precision range error 6; a point count
// outside 0..MaxMapPoints, or a perimeter count outside 0..N, error 9 (the
// tables could not hold them); all at `location`.
MapCoordinates parseCoordinateFile(std::string_view bytes, int location);
MapCoordinates readCoordinateFile(Session& s, int location = loc::ReadCoordinateFile);
// Writes prefix + ".COO", replacing any file of that name.
void writeCoordinateFile(Session& s, const MapCoordinates& map, int location);

// The user's coordinate input file, prefix + ".DAT": triples of label, X
// and Y in any mix of commas, spaces and line ends, until the end of the
// file (or a Ctrl-Z). Labels are checked and dropped.
struct CoordinateInput {
  std::vector<float> x;  // point i is x[i - 1]
  std::vector<float> y;
  int count() const { return static_cast<int>(x.size()); }
};

// Raises at `location`: error 62 when the file ends inside a triple, 6 for
// a label outside the 16-bit range or a coordinate beyond the
// single-precision range, 9 for more than MaxMapPoints points.
CoordinateInput parseCoordinateInput(std::string_view bytes, int location);

}  // namespace kora
