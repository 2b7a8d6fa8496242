#include "points/points_map_scale.h"

#include "shell/data_file.h"
#include "shell/errors.h"
#include "shell/file_naming.h"

namespace kora {

MapScale parseMapScale(std::string_view coordinateFileBytes, int location) {
  DataFileReader in{std::string(coordinateFileBytes), location};
  const int count = in.readInteger();
  in.readNumber();  // the perimeter count
  if (count < 0) {
    raiseError(err::SubscriptOutOfRange, location);
  }
  for (int i = 0; i < count * 3; ++i) {
    in.readNumber();
  }
  MapScale scale;
  scale.factor = in.readReal();
  // The unit is typed freely and may be empty; the writer then leaves
  // nothing after the factor.
  if (!in.atEnd()) {
    scale.unit = in.readText();
  }
  return scale;
}

MapScale readMapScale(Session& s, int location) {
  return parseMapScale(readDataFile(s, dataFileName(s, "COO"), location), location);
}

}  // namespace kora
