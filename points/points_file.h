#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/replace_question.h"
#include "shell/session.h"

namespace kora {

// The largest count that creation and the add dialogue accept. A file may
// hold more (combining two files applies no limit), and every reader and
// writer here takes such a file as it is.
inline constexpr int MaxPoints = 48;

// A numbered set of point locations in the grid coordinates of the map.
// Point i (1..N) is x[i - 1], y[i - 1]: point numbers are positions in the
// set and are not stored.
struct PointSet {
  std::vector<float> x;
  std::vector<float> y;

  // N. A set never holds more points than a 16-bit count can number; the
  // operations that grow a set check this (error 6).
  std::int16_t count() const { return static_cast<std::int16_t>(x.size()); }
  void add(float px, float py) {
    x.push_back(px);
    y.push_back(py);
  }
  float X(int i) const { return x[static_cast<std::size_t>(i - 1)]; }
  float Y(int i) const { return y[static_cast<std::size_t>(i - 1)]; }

  bool operator==(const PointSet&) const = default;
};

// Location numbers of the points file operations, for error reports.
namespace loc {
inline constexpr int ReadPointsFile = 4101;
inline constexpr int WritePointsFile = 4102;
}  // namespace loc

// The points file, prefix + ".PT" + one character:
//   line 1        N
//   lines 2..N+1  i, X(i), Y(i)   (print zones, number form, CR LF)
// with no trailer. Points are numbered 1..N in file order.
std::string pointsFileText(const PointSet& set);

// Reads the bytes of a points file: N (rounded), then N triples whose first
// number (the stored point number) is read and dropped, since points are
// numbered by their position. A file that ends too early is error 62, a
// count that does not fit a 16-bit integer or a coordinate beyond the
// single-precision range error 6, a negative count error 9, all at
// `location`.
PointSet parsePointsFile(std::string_view bytes, int location);

// The file `name` (a full data-file name, e.g. prefix + ".PT1"), read whole
// and parsed; any failure raises its error number at `location`.
PointSet readPointsFile(Session& s, const std::string& name,
                        int location = loc::ReadPointsFile);

// As the two above, also giving the stored point numbers in file order,
// rounded (one beyond 16 bits is error 6): the spatial search lists the
// points it finds by them.
PointSet parsePointsFile(std::string_view bytes, int location,
                         std::vector<std::int16_t>& labels);
PointSet readPointsFile(Session& s, const std::string& name, int location,
                        std::vector<std::int16_t>& labels);

// Writes the set to `name` in one pass, replacing a file of that name; the
// platform writes it under a temporary name and renames it into place, so
// a failed write leaves the old file as it was.
void writePointsFile(Session& s, const std::string& name, const PointSet& set,
                     int location = loc::WritePointsFile);

// What the replace question says a points file holds: its count line.
inline constexpr FileContents PointsFileContents{FileContents::Count::FirstNumber,
                                                 "points"};

}  // namespace kora
