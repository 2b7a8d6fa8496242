/*
 * Converts map coordinates between memory and two text forms: the .COO file, which is written and
 * read back, and the user's .DAT input, which is only read. The parsers work on bytes alone, and
 * thin wrappers add the file name and disk access.
 */
#include "geobase/map_coordinates.h"

#include "shell/data_file.h"
#include "shell/errors.h"
#include "shell/file_naming.h"

namespace kora {

std::string coordinateFileText(const MapCoordinates& map) {
  DataFileWriter out;
  out.number(map.pointCount);
  out.number(map.perimeterCount);
  out.endLine();
  for (int i = 1; i <= map.pointCount; ++i) {
    // The position is written, not map.label, so the labels in memory never reach the file.
    out.number(i);
    out.number(map.X(i));
    out.number(map.Y(i));
    out.endLine();
  }
  out.number(map.scaleFactor);
  out.text(map.scaleUnit);
  out.endLine();
  return out.take();
}

MapCoordinates parseCoordinateFile(std::string_view bytes, int location) {
  DataFileReader in{std::string(bytes), location};
  MapCoordinates map;
  const std::int16_t n = in.readInteger();
  const std::int16_t p = in.readInteger();
  // Tested before the tables are sized, since a negative count would turn into a huge size_t. A
  // count of 0 passes and gives a set that is not held.
  if (n < 0 || n > MaxMapPoints || p < 0 || p > n) {
    raiseError(err::SubscriptOutOfRange, location);
  }
  const auto size = static_cast<std::size_t>(n) + 1;
  map.label.assign(size, 0);
  map.x.assign(size, 0.0f);
  map.y.assign(size, 0.0f);
  for (std::size_t i = 1; i < size; ++i) {
    map.label[i] = in.readInteger();
    map.x[i] = in.readReal();
    map.y[i] = in.readReal();
  }
  map.scaleFactor = in.readReal();
  // The unit is typed freely and may be empty; the writer then leaves
  // nothing after the factor, and the file must still read back.
  if (!in.atEnd()) {
    map.scaleUnit = in.readText();
  }
  map.pointCount = n;
  map.perimeterCount = p;
  return map;
}

MapCoordinates readCoordinateFile(Session& s, int location) {
  return parseCoordinateFile(readDataFile(s, dataFileName(s, "COO"), location), location);
}

void writeCoordinateFile(Session& s, const MapCoordinates& map, int location) {
  writeDataFile(s, dataFileName(s, "COO"), coordinateFileText(map), location);
}

CoordinateInput parseCoordinateInput(std::string_view bytes, int location) {
  DataFileReader in{std::string(bytes), location};
  CoordinateInput input;
  while (!in.atEnd()) {
    // Tested only when more data follows, so exactly 999 points pass and a 1000th raises the
    // error.
    if (input.count() == MaxMapPoints) {
      raiseError(err::SubscriptOutOfRange, location);
    }
    in.readInteger();  // the user's label: range-checked, then dropped
    // Both values are read before either is stored, so x and y stay equal in length.
    const float x = in.readReal();
    const float y = in.readReal();
    input.x.push_back(x);
    input.y.push_back(y);
  }
  return input;
}

}  // namespace kora
