/*
 * Turns point sets into the text of a points file and back. Both parsePointsFile forms end in
 * parsePoints, so they share its checks; the file functions only add reading or writing the bytes.
 * Numbers written are positions, so labels read from a file are not kept by saving its set.
 */
#include "points/points_file.h"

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

namespace {

// The one reader of points files; the stored point numbers go to `labels`
// when it is given.
PointSet parsePoints(std::string_view bytes, int location,
                     std::vector<std::int16_t>* labels) {
  DataFileReader in{std::string(bytes), location};
  const int n = in.readInteger();
  // Without this check a negative count would skip the loop and pass as an empty set; zero is
  // accepted and gives one.
  if (n < 0) {
    raiseError(err::SubscriptOutOfRange, location);
  }
  PointSet set;
  for (int i = 1; i <= n; ++i) {
    if (labels != nullptr) {
      // Here a stored number must fit 16 bits, a demand the branch without labels does not make.
      labels->push_back(in.readInteger());
    } else {
      in.readNumber();  // the stored point number: points go by position
    }
    const float x = in.readReal();
    const float y = in.readReal();
    set.add(x, y);
  }
  return set;
}

}  // namespace

PointSet parsePointsFile(std::string_view bytes, int location) {
  return parsePoints(bytes, location, nullptr);
}

PointSet parsePointsFile(std::string_view bytes, int location,
                         std::vector<std::int16_t>& labels) {
  // parsePoints appends, so old labels must go first. An error partway leaves those read so far in
  // the caller's vector.
  labels.clear();
  return parsePoints(bytes, location, &labels);
}

PointSet readPointsFile(Session& s, const std::string& name, int location) {
  return parsePointsFile(readDataFile(s, name, location), location);
}

PointSet readPointsFile(Session& s, const std::string& name, int location,
                        std::vector<std::int16_t>& labels) {
  return parsePointsFile(readDataFile(s, name, location), location, labels);
}

void writePointsFile(Session& s, const std::string& name, const PointSet& set,
                     int location) {
  writeDataFile(s, name, pointsFileText(set), location);
}

}  // namespace kora
