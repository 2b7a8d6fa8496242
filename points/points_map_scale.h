#pragma once

#include <string>
#include <string_view>

#include "shell/session.h"

namespace kora {

// The scale of the map from the trailer of its coordinate file: a grid
// length times `factor` is a length in `unit`s.
struct MapScale {
  float factor = 1;
  std::string unit;
};

namespace loc {
inline constexpr int ReadMapScale = 4201;
}  // namespace loc

// Reads the bytes of a coordinate file up to its trailer: the point count C
// and the perimeter count, C records of three numbers skipped, then the
// scale factor and the unit text. A file that ends too early is error 62,
// a count beyond 16 bits or a factor beyond single precision error 6, a
// negative count error 9, all at `location`.
MapScale parseMapScale(std::string_view coordinateFileBytes, int location);

// The same from the map's coordinate file, dataFilePrefix + ".COO".
MapScale readMapScale(Session& s, int location = loc::ReadMapScale);

}  // namespace kora
