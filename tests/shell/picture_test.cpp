#include "shell/picture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kora {
namespace {

TEST(Picture, NumberFields) {
  struct {
    const char* picture;
    double value;
    const char* shown;
  } cases[] = {
      {"###.##", 3.14159, "  3.14"},
      {"###.##", 0.5, "  0.50"},
      {"###.##", -0.5, " -0.50"},
      {"###.##", -0.001, "  0.00"},  // rounds to zero: no "-"
      {"###.##", 999.994, "999.99"},
      {"###.##", -99.99, "-99.99"},
      {"###.##", 9.999, " 10.00"},
      {"###.##", static_cast<double>(2.675f), "  2.67"},  // 2.67499995... as held
      {"###.##", 999.996, "% 999.996 "},                  // too wide: the whole number
      {"###.##", -100, "%-100 "},                         // no position left for "-"
      {"###.##", static_cast<double>(1234.5f), "% 1234.5 "},
      {"#.##", 0.125, "0.13"},  // an exact half away from zero
      {"#", 4.5, "5"},
      {"##", -2.5, "-3"},
      {"#.#", 0.25, "0.3"},
      {"#.##", 1.005, "1.00"},  // 1.005 is held a little below the half
      {"#.##", 0.375, "0.38"},
      {"#.#^^^^", 2.25, "2.3E+00"},  // an exact half in the exponent form too
      {".##", 0.5, ".50"},
      {".##", 1, "% 1 "},
      {"##", 2.5, " 3"},
      {"##", 3.5, " 4"},
      {"##", 99, "99"},
      {"##", 100, "% 100 "},
      {"##", -5, "-5"},
      {"##", -10, "%-10 "},
      {"#", 0, "0"},
      {"######", 7, "     7"},
      {"#########.##", 0, "        0.00"},
      {"#####.## ", 1234.567, " 1234.57 "},
      // Thousands groups.
      {"##,####", 1234, "  1,234"},
      {"##,####", 12345, " 12,345"},
      {"##,####", 123456, "123,456"},
      {"##,####", 1234567, "% 1234567 "},
      {"##,####", -1234, " -1,234"},
      {"##,####", -123456, "%-123456 "},
      {"##,####", 999.5, "  1,000"},
      {"##,####", 12.4, "     12"},
      {"##,####", 0, "      0"},
      // Exponent form.
      {"###.##^^^^", 9.75, "975.00E-02"},
      {"###.##^^^^", -9.75, "-97.50E-01"},
      {"###.##^^^^", 0, "  0.00E+00"},
      {"###.##^^^^", 123456, "123.46E+03"},
      {"###.##^^^^", 1, "100.00E-02"},
      {"###.##^^^^", 0.001234, "123.40E-05"},
      {"###.##^^^^", -1e-30, "-10.00E-31"},
      {"###.##^^^^", 1e-120, "% 1E-120 "},  // the exponent needs three digits
      {"###.##^^^^", 99999.99, "100.00E+03"},
      {"##.##^^^^", 1.5, "15.00E-01"},
      {"##.##^^^^", -2.1, "-2.10E+00"},
      {"##.##^^^^", -0.5, "-5.00E-01"},
      {"#.##^^^^", -1, "-.10E+01"},  // the "-" takes the only integer position
      {"#.##^^^^", 9.9999, "1.00E+01"},
      {".##^^^^", 0.25, ".25E+00"},
      {".##^^^^", -0.25, "%-.25 "},  // no position at all for the "-"
      {"##^^^^", 12345, "12E+03"},
      // Values that are not finite.
      {"###.##", std::numeric_limits<double>::quiet_NaN(), "% NAN "},
      {"###.##^^^^", -std::numeric_limits<double>::infinity(), "%-INF "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatPicture(c.picture, {c.value}), c.shown)
        << c.picture << " " << c.value;
  }
}

TEST(Picture, TemplatesOfTheTables) {
  EXPECT_EQ(formatPicture("    ######    ######.##   ######.##", {1, 10, 0}),
            "         1        10.00        0.00");
  EXPECT_EQ(formatPicture("    ######    ######.##   ######.##", {2, 1234567.5, -3.25}),
            "         2    % 1234567.5        -3.25");
  EXPECT_EQ(formatPicture(" ###.## #######.##   ####.## #######.##  #####.##  #####.##",
                          {40, 80, 100, 400, 5, 5}),
            "  40.00      80.00    100.00     400.00      5.00      5.00");
  EXPECT_EQ(formatPicture("## ###.## ###.##  ###.##", {3, 1.5, 2.25, 1}),
            " 3   1.50   2.25    1.00");
  EXPECT_EQ(formatPicture("            ##        ###.##       ###.## ", {1, 12.345, -7}),
            "             1         12.35        -7.00 ");
  EXPECT_EQ(formatPicture("  ##     ##    ", {12, 3}), "  12      3    ");
}

TEST(Picture, TextFields) {
  const std::string name18 = "POPULATION DENSITY";
  EXPECT_EQ(formatPicture("##  \\                \\", {3, "POP"}),
            " 3  POP               ");
  EXPECT_EQ(formatPicture("##  \\                \\", {48, "A NAME OF TWENTY-FIVE CHR"}),
            "48  A NAME OF TWENTY-F");
  EXPECT_EQ(formatPicture("##  \\                \\", {12, name18}), "12  " + name18);
  EXPECT_EQ(formatPicture("\\\\|", {"abc"}), "ab|");
  EXPECT_EQ(formatPicture("[&]", {"any length at all"}), "[any length at all]");
  EXPECT_EQ(formatPicture("[&]", {std::string_view("")}), "[]");
  // A value of the other kind.
  EXPECT_EQ(formatPicture("[&]", {2.5}), "[ 2.5 ]");
  EXPECT_EQ(formatPicture("[###]", {"sing."}), "[sing.]");
}

TEST(Picture, TextAroundTheFields) {
  EXPECT_EQ(formatPicture("(## PTS)", {7}), "( 7 PTS)");
  EXPECT_EQ(formatPicture("No. ##.", {5}),
            "No.  5.");  // points not before a "#" are text
  EXPECT_EQ(formatPicture("a\\b ^^^^ c,d", {}), "a\\b ^^^^ c,d");
  EXPECT_EQ(formatPicture("##,", {5}), " 5,");  // a "," after the digits is text
  // Values run out: the result ends before the next field.
  EXPECT_EQ(formatPicture("Mean ###.## sd ###.##", {1}), "Mean   1.00 sd ");
  EXPECT_EQ(formatPicture("Mean ###.##", {}), "Mean ");
  // Fields run out: the picture again.
  EXPECT_EQ(formatPicture("##", {1, 2, 3}), " 1 2 3");
  EXPECT_EQ(formatPicture("no fields", {1, 2}), "no fields");
}

}  // namespace
}  // namespace kora
