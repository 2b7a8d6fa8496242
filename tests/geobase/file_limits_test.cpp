// Every reader against the limits of a hand-edited file: counts far above
// the tables, negative counts, a line of any length, a count the bytes
// cannot fill. Each gives its error number, and none sets aside memory the
// file's own size does not justify (a count of 32767 variables for 32767
// regions reads value by value and stops at the end of the bytes).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "geobase/interaction_file.h"
#include "geobase/map_coordinates.h"
#include "geobase/region_file.h"
#include "platform/numbered_error.h"
#include "points/points_file.h"
#include "points/points_weights_file.h"
#include "variables/variable_file.h"

namespace kora::test {
namespace {

// The error number a read raises, or 0 when it reads.
int errorOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const NumberedError& e) {
    return e.number;
  }
  return 0;
}

TEST(FileLimits, EveryReaderRefusesCountsItsTablesCannotHold) {
  const std::string longLine(1 << 20, '7');  // one number of a million digits
  const struct {
    const char* what;
    std::function<void()> read;
    int error;
  } cases[] = {
      {"coordinates: 1000 points", [] { parseCoordinateFile("1000 3\r\n", 1); }, 9},
      {"coordinates: -1 points", [] { parseCoordinateFile("-1 0\r\n", 1); }, 9},
      {"coordinates: perimeter above N",
       [] { parseCoordinateFile("1 2\r\n1 0 0\r\n1 km", 1); }, 9},
      {"coordinates: 999 points promised, 1 given",
       [] { parseCoordinateFile("999 3\r\n1 0 0\r\n", 1); }, 62},
      {"coordinates: a count beyond 16 bits",
       [] { parseCoordinateFile("40000 3\r\n", 1); }, 6},
      {"coordinates: a million-digit count", [&] { parseCoordinateFile(longLine, 1); },
       6},
      {"input: a million-digit label", [&] { parseCoordinateInput(longLine, 1); }, 6},
      {"regions: negative count", [] { parseRegionFile("-2 3\r\n", 1); }, 9},
      {"regions: 32767 promised",
       [] { parseRegionFile("32767 3\r\n1\r\n3\r\n1\r\n", 1); }, 62},
      {"regions: a region of -5 points", [] { parseRegionFile("1 3\r\n1\r\n-5\r\n", 1); },
       9},
      {"variables: 32767 by 32767 promised",
       [] { parseVariableFile(" 32767 , 32767 \r\n\"A\"\r\n 1 ", 1); }, 62},
      {"variables: -1 variables", [] { parseVariableFile(" -1 , 3 \r\n", 1); }, 9},
      {"variables: 0 regions", [] { parseVariableFile(" 1 , 0 \r\n\"A\"\r\n", 1); }, 9},
      {"points: negative count", [] { parsePointsFile("-3\r\n", 1); }, 9},
      {"points: 32767 promised", [] { parsePointsFile("32767\r\n1 0 0\r\n", 1); }, 62},
      {"weights: 32767 promised", [] { parsePointsWeightsFile("1 5\r\n", 32767, 1); },
       62},
      {"interactions: 32767 regions", [] { parseInteractionFile(" 1 \r\n", 32767, 1); },
       62},
      {"interactions: a line of a million digits",
       [&] { parseInteractionFile(longLine, 2, 1); }, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf(c.read), c.error) << c.what;
  }
}

}  // namespace
}  // namespace kora::test
