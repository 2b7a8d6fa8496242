// The geobase's file kinds: the coordinate input file, the coordinate file
// (and its scale trailer), the region file, its check, and the interaction
// file. The first byte picks the kind, so one corpus serves them all.
#include "fuzz/fuzz_support.h"
#include "geobase/interaction_file.h"
#include "geobase/map_coordinates.h"
#include "geobase/region_file.h"
#include "points/points_map_scale.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kora;
  if (size < 1) {
    return 0;
  }
  const std::string_view bytes = fuzz::bytesOf(data + 1, size - 1);
  switch (data[0] % 6) {
    case 0:
      return fuzz::readRefusingOnlyByNumber([&] { parseCoordinateInput(bytes, 1); });
    case 1:
      return fuzz::readRefusingOnlyByNumber([&] { parseCoordinateFile(bytes, 1); });
    case 2:
      return fuzz::readRefusingOnlyByNumber([&] { parseMapScale(bytes, 1); });
    case 3:
      return fuzz::readRefusingOnlyByNumber([&] { parseRegionFile(bytes, 1); });
    case 4:
      return fuzz::readRefusingOnlyByNumber([&] { checkRegionFileText(bytes); });
    default:
      // The region count comes from the region file; any count is possible.
      return fuzz::readRefusingOnlyByNumber(
          [&] { parseInteractionFile(bytes, static_cast<int>(data[0] / 6), 1); });
  }
}
