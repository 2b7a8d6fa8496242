// The coordinates held by the coordinates and regions menu belong to the
// map they were read from: after the stem changes, the new map's file is
// read.
#include "tests/geobase/geobase_fixture.h"

namespace kora::test {
namespace {

TEST(HeldCoordinates, ANewStemAfterAReportedErrorReadsTheNewMap) {
  Harness h;  // every subsystem wired in
  h.writeFile("DEMO.COO", cooText({{1, 1}, {2, 1}, {2, 2}}, 3));
  h.writeFile("U.COO", cooText({{70, 80}, {71, 80}, {71, 81}, {70, 81}}, 4));
  h.startAtMainMenu();
  h.keys("1");
  h.keys("2");
  h.keys("A");
  h.line("DEMO");
  ASSERT_EQ(h.row(25), "Choose desired option (RETURN for previous Menu).");
  h.keys("{RET}");
  h.keys("{RET}");
  // The regression finds no DEMO.VAR: the handler empties the stem.
  h.keys("3");
  h.keys("1");
  h.keys(" ");
  ASSERT_EQ(h.row(25), "Specified file(s) not found on drive A:.  Press any key.");
  h.keys(" ");
  h.keys("2");
  h.keys("A");
  h.line("U");
  h.keys("1");  // the coordinate listing
  EXPECT_EQ(h.row(7), "         1        70.00       80.00") << h.screenText();
}

}  // namespace
}  // namespace kora::test
