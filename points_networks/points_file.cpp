/*
 * Converts a point set to file text and back, and joins both conversions to the data file calls.
 * The count written first tells the parser how many triples of number, X and Y follow.
 */
#include "points_networks/points_file.h"

#include "shell/data_file.h"
#include "shell/errors.h"
#include "shell/file_naming.h"

namespace kora {

std::string pointsFileText(const PointSet& set) {
  DataFileWriter out;
  const int n = set.count();
  out.number(n);
  out.endLine();
  for (int i = 1; i <= n; ++i) {
    out.number(i);
    out.number(set.X(i));
    out.number(set.Y(i));
    out.endLine();
  }
  return out.take();
}

PointSet parsePointsFile(std::string_view bytes, int location) {
  DataFileReader in{std::string(bytes), location};
  const int n = in.readInteger();
  // Zero passes and gives an empty set; only a negative count is refused.
  if (n < 0) {
    raiseError(err::SubscriptOutOfRange, location);
  }
  PointSet set;
  for (int i = 1; i <= n; ++i) {
    in.readNumber();  // the stored point number: points go by position
    // X and Y are read in separate statements because C++ does not fix the order in which call
    // arguments are evaluated.
    const float x = in.readReal();
    const float y = in.readReal();
    set.add(x, y);
  }
  return set;
}

PointSet readPointsFile(Session& s, const std::string& name, int location) {
  return parsePointsFile(readDataFile(s, name, location), location);
}

void writePointsFile(Session& s, const std::string& name, const PointSet& set,
                     int location) {
  writeDataFile(s, name, pointsFileText(set), location);
}

}  // namespace kora
