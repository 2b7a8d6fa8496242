// The import report's placement lines: written and read back exactly, and
// read from a hand-edited file.
#include <gtest/gtest.h>

#include "interchange/import_report.h"

namespace kora::test {
namespace {

// Checks importReportText and parseImportProjection against each other: one test writes a report
// and reads its placement back, the other feeds the parser short texts that it must accept or
// refuse.
TEST(ImportReport, PlacementComesBackExactly) {
  ImportProjection p;
  p.crs = "PROJCRS[\"x\",BASEGEOGCRS[\"y\"]]";
  p.projection = "+proj=somerc +lat_0=46.95 +units=m +no_defs";
  // Compared with == after the round trip, so the report must write enough digits to give back the
  // same double.
  p.offsetX = 2485071.5830000001;
  p.offsetY = 1075346.3100000001;
  p.unit = 1000;
  const std::string text = importReportText(
      "cantons.shp, layer cantons", p, {{1, "Zürich \"ZH\"", 1729.1, 1728.9, 0, 2}});
  // The change is a percentage: (1728.9 - 1729.1) / 1729.1 is about -0.0116 %, written -0.01.
  // Quotes inside the name are doubled, and the CRLF at both ends pins the whole row.
  EXPECT_NE(text.find("\r\n1 \"Zürich \"\"ZH\"\"\" 1729.1000 1728.9000 -0.01 0 2\r\n"),
            std::string::npos)
      << text;
  const auto back = parseImportProjection(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->crs, p.crs);
  EXPECT_EQ(back->projection, p.projection);
  EXPECT_EQ(back->offsetX, p.offsetX);
  EXPECT_EQ(back->offsetY, p.offsetY);
  EXPECT_EQ(back->unit, 1000);
}

TEST(ImportReport, HandEditedReportsAreReadOrRefused) {
  struct Case {
    std::string text;
    bool read;
    std::string projection;
    double offsetX;
  };
  // Accepted rows show that key case, the space after the colon, unknown keys and bare LF or CR
  // endings don't matter, and that "none" reads as an empty projection.
  const Case cases[] = {
      {"Projection:none\nOFFSET: 0 0\nunit: 1\n", true, "", 0},
      {"note: anything\rprojection: +proj=laea\roffset: 5 6\r", true, "+proj=laea", 5},
      {"offset: 1 2\nunit: 1000\n", false, "", 0},           // no projection line
      {"projection: none\noffset: 1\n", false, "", 0},       // one number
      {"projection: none\nunit: -3\n", false, "", 0},        // no length
      {"projection: none\noffset: 1 2 3\n", false, "", 0},   // three numbers
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto p = parseImportProjection(c.text);
    // For refused rows only this check runs; their projection and offsetX are fillers.
    ASSERT_EQ(p.has_value(), c.read);
    if (p) {
      EXPECT_EQ(p->projection, c.projection);
      EXPECT_EQ(p->offsetX, c.offsetX);
    }
  }
}

}  // namespace
}  // namespace kora::test
