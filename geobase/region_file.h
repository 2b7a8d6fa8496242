#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geobase/locations.h"
#include "shell/session.h"

namespace kora {

// The region definition file, prefix + ".REG":
//   R, M                       (M: the most points of any region)
//   then for r = 1..R:  r;  n(r);  n(r) point numbers, one a line
// Readers take the numbers in this order whatever the line breaks.
struct RegionTable {
  std::int16_t maxPoints = 0;                     // M from the header
  std::vector<std::vector<std::int16_t>> points;  // region r is points[r - 1]

  int count() const { return static_cast<int>(points.size()); }
  const std::vector<std::int16_t>& region(int r) const {
    return points[static_cast<std::size_t>(r - 1)];
  }
};

// A region that the map cannot draw: a point number outside 1..N, or more
// points than the header's M allows.
struct RegionFault {
  int region = 0;
  int point = 0;               // the point number outside the map
  bool overMaxPoints = false;  // instead: more points than the header's M
};

// Reads the bytes of a region file. The region numbers are read and not
// used: the r-th record is region r. A file that ends early is error 62, a
// number beyond 16 bits error 6, a negative count error 9, at `location`.
RegionTable parseRegionFile(std::string_view bytes, int location);

// The first region of the table that names a point outside 1..pointCount
// or holds more than maxPoints points.
std::optional<RegionFault> findRegionFault(const RegionTable& table, int pointCount);

// "*.REG file: region 3 names point 57, not on the map." and the like,
// short enough for the bottom line with "  Press any key.".
std::string regionFaultMessage(const RegionFault& fault);

// Reads prefix + ".REG" and checks it against a map of `pointCount`
// points, so that no caller ever looks up a point the map does not have.
// Read failures raise their error; a region fault raises error 9 at
// `location`.
RegionTable readRegionFile(Session& s, int pointCount,
                           int location = loc::ReadRegionFile);

// As readRegionFile, but a region fault is reported plainly on the bottom
// line ("  Press any key.") and gives no table: the caller goes back to
// its menu.
std::optional<RegionTable> readRegionFileOrReport(Session& s, int pointCount,
                                                  int location);

// The first number of prefix + ".REG": R. A negative count is error 9.
std::int16_t readRegionCount(Session& s, int location);

// The region file of `table`, header first.
std::string regionFileText(const RegionTable& table);

// A point near a region's centre, in grid coordinates.
struct CentrePoint {
  float x = 0;
  float y = 0;
};

// The region centre-point file, prefix + ".PNT": one line per region in
// region order, X and Y in print zones, and no count line.
std::string regionCentreFileText(const std::vector<CentrePoint>& centres);

// The outcome of checking an existing region file.
struct RegionFileCheckResult {
  bool intact = false;
  std::int16_t regions = 0;  // R, when intact
  std::string fault;         // the message naming the fault, when broken
};

// Checks the bytes of a region file for completeness: the header, then for
// every region its number (which must be r), its count and its point
// numbers. Reads nothing beyond the file and never raises.
RegionFileCheckResult checkRegionFileText(std::string_view bytes);

}  // namespace kora
