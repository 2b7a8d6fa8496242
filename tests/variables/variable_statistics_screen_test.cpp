// The statistics table: headings, the two rows of each variable, the page
// break, and the print-screen offers.
#include <gtest/gtest.h>

#include "tests/variables/variables_test_support.h"

namespace kora::test {
namespace {

// Drives the statistics screen by keys and compares it row by row with expected text. A table is
// written to DEMO.VAR, option 3 of the variables menu shows it, and each answer to the print
// question leads to the next page or back to the menu. Expected rows are built from right-aligned
// fields of 12 characters. Text longer than 12 would make the subtraction wrap around, so numbers
// too wide for a field are spelled out as literal rows instead.
std::string field(const std::string& text) {
  return std::string(12 - text.size(), ' ') + text;
}

// The two rows of one variable as the table shows them (trailing blanks
// removed); an empty `cv` is a blank field.
std::string firstRow(const std::string& name, const char* max, const char* mean,
                     const char* sd, const char* cv) {
  // The fields end in columns 33, 48, 63 and 78. The name may have at most 19 characters, or the
  // padding count wraps around.
  std::string row = name + std::string(19 - name.size(), ' ') + "  " + field(max) +
                    "   " + field(mean) + "   " + field(sd);
  // With no coefficient the gap before it is left out too, since the screen row is compared
  // without trailing blanks.
  if (*cv != '\0') {
    row += "   " + field(cv);
  }
  return row;
}
std::string secondRow(const char* min, const char* variance) {
  // The 18 blanks span the mean's field and the gaps around it (3 + 12 + 3), which puts the
  // variance under the standard deviation, ending in column 63.
  return std::string(19, ' ') + "  " + field(min) + std::string(18, ' ') +
         field(variance);
}

void openStatistics(Harness& h, const VariableTable& t) {
  h.writeFile("DEMO.VAR", variableFileBytes(t));
  openVariablesMenu(h);
  h.keys("3");
}

TEST(VariableStatisticsScreen, ShowsTheStatisticsOfEachVariable) {
  VariableTable t;
  t.regionCount = 8;
  // The sum is 40 and the mean 5. The squared deviations add up to 32, so the variance is 32 / 8 =
  // 4, the deviation 2 and the coefficient 2 / 5 = 0.40.
  t.addVariable("POPULATION", {2, 4, 4, 4, 5, 5, 7, 9});
  t.addVariable("CONSTANT", std::vector<float>(8, 7));
  t.addVariable("NET MIGRATION", {-2, -4, -4, -4, -5, -5, -7, -9});
  // The values cancel to a mean of 0, while their squares add up to 20, giving a variance of 20 /
  // 8 = 2.50 and a deviation of 1.58.
  t.addVariable("BALANCE", {-3, 3, -1, 1, 0, 0, 0, 0});
  t.addVariable("EIGHTEEN LETTERS A", {2199023255552.0f, 1, 1, 1, 1, 1, 1, 1});
  Harness h;
  openStatistics(h, t);
  EXPECT_EQ(h.row(1).substr(0, 38), "1.33      REGIONAL VARIABLE STATISTICS");
  EXPECT_EQ(h.row(4),
            std::string(19, ' ') + "     Max.Value                 Std.Deviation");
  EXPECT_EQ(
      h.row(5),
      "Variable                ---------    Arithmetic   -------------   Coefficient");
  EXPECT_EQ(h.row(6), std::string(19, ' ') +
                          "     Min.Value       Mean        Variance      of Variation");
  EXPECT_EQ(h.row(7), std::string(80, '='));

  EXPECT_EQ(h.row(8), firstRow("POPULATION", "9.00", "5.00", "2.00", "0.40"));
  EXPECT_EQ(h.row(9), secondRow("2.00", "4.00"));
  EXPECT_EQ(h.row(10), "");
  EXPECT_EQ(h.row(11), firstRow("CONSTANT", "7.00", "7.00", "0.00", "0.00"));
  EXPECT_EQ(h.row(12), secondRow("7.00", "0.00"));
  EXPECT_EQ(h.row(14), firstRow("NET MIGRATION", "-2.00", "-5.00", "2.00", "-0.40"));
  EXPECT_EQ(h.row(15), secondRow("-9.00", "4.00"));
  // A mean of 0 has no coefficient of variation: a blank field.
  EXPECT_EQ(h.row(17), firstRow("BALANCE", "3.00", "0.00", "1.58", ""));
  EXPECT_EQ(h.row(18), secondRow("-3.00", "2.50"));
  // An 18-character name ends in column 18; a number too wide for its
  // field is shown with the overflow marker.
  EXPECT_EQ(h.row(20).substr(0, 19), "EIGHTEEN LETTERS A ");
  // 2199023255552 is 2 to the power 41, which a single holds exactly, so its digits show no
  // rounding.
  EXPECT_EQ(h.row(20).substr(19, 17), "  % 2199023255552");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  h.keys("y");
  EXPECT_NE(h.printer().output.find("REGIONAL VARIABLE STATISTICS"), std::string::npos);
  EXPECT_TRUE(atVariablesMenu(h));
}

TEST(VariableStatisticsScreen, HugeValuesShowNoNanOrInfinityAndOverwriteNothing) {
  VariableTable t;
  t.regionCount = 4;
  t.addVariable("HUGE", {1e20f, 1, 2, 3});
  // The mean is 1.5E38. Three deviations of 1.5E38 and one of -4.5E38 give a variance of 6.75E76,
  // far beyond single precision.
  t.addVariable("LARGEST", {3e38f, 3e38f, -3e38f, 3e38f});
  t.addVariable("AFTER", {1, 2, 3, 4});
  Harness h;
  openStatistics(h, t);
  // Numbers too wide for their fields carry the overflow marker and run on
  // into the next row; the rows after them move down instead of being
  // written over, so the coefficient of variation (1.73) stays visible.
  const std::vector<std::string> rows = {
      "HUGE                 % 1.000000020040877E+020    % 2.500000050102193E+019    % 4",
      ".33012703902837E+019            1.73",
      "                             1.00                  % 1.875000075153291E+039",
      "",
      "LARGEST              % 3.000000005497756E+038    % 1.500000002748878E+038    % 2",
      ".598076272300241E+038            1.73",
      "                     %-3.000000005497756E+038                   % 6.750000024739",
      "901E+076",
      "",
      firstRow("AFTER", "4.00", "2.50", "1.12", "0.45"),
      secondRow("1.00", "1.25"),
  };
  // The first block starts at row 8, right under the rule in row 7. HUGE takes three rows and
  // LARGEST four, each followed by a blank one, which brings AFTER to row 17.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = 8 + static_cast<int>(i);
    EXPECT_EQ(h.row(row), rows[i]) << "row " << row;
    EXPECT_EQ(h.row(row).find("NAN"), std::string::npos) << h.row(row);
    EXPECT_EQ(h.row(row).find("INF"), std::string::npos) << h.row(row);
  }
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
}

TEST(VariableStatisticsScreen, ATallBlockThatWouldNotFitStartsTheNextPage) {
  VariableTable t;
  t.regionCount = 4;
  t.addVariable("HUGE", {1e20f, 1, 2, 3});    // rows 8 to 11
  for (const char* name : {"A", "B", "C"}) {  // rows 12, 15 and 18
    t.addVariable(name, {1, 2, 3, 4});
  }
  // After C the next free row is 21. Four rows of text and a blank would reach row 25, which the
  // question needs, so the whole block has to move.
  t.addVariable("LARGEST", {3e38f, 3e38f, -3e38f, 3e38f});  // five rows
  Harness h;
  openStatistics(h, t);
  EXPECT_EQ(h.row(18).substr(0, 2), "C ");
  EXPECT_EQ(h.row(21), "");
  EXPECT_EQ(h.row(7), std::string(80, '='));
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  // Declining to print still turns the page.
  h.keys("n");
  EXPECT_EQ(h.row(7), std::string(80, '='));
  EXPECT_EQ(h.row(8).substr(0, 8), "LARGEST ");
  EXPECT_EQ(
      h.row(10),
      "                     %-3.000000005497756E+038                   % 6.750000024739");
  EXPECT_EQ(h.row(11), "901E+076");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
}

TEST(VariableStatisticsScreen, PagesKeepTheirHeadingsAndWholeBlocks) {
  Harness h;
  openStatistics(h, numberedVariables(12, 3));
  // Five blocks a page, at rows 8, 11, 14, 17 and 20.
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    EXPECT_EQ(h.row(7), std::string(80, '='));
    EXPECT_EQ(h.row(5).substr(0, 8), "Variable");
    // Twelve variables fill pages of 5, 5 and 2.
    const int onPage = page < 2 ? 5 : 2;
    for (int i = 0; i < onPage; ++i) {
      const int v = page * 5 + i + 1;
      // Padding before the cut to four characters keeps V1 from matching V10 or V12.
      EXPECT_EQ(h.row(8 + 3 * i).substr(0, 4),
                std::string("V").append(std::to_string(v)).append("   ").substr(0, 4));
    }
    // The row after the last block is 23 on a full page and 14 on the last one.
    EXPECT_EQ(h.row(8 + 3 * onPage), "");
    EXPECT_EQ(h.row(23), "");
    EXPECT_EQ(h.row(24), "");
    EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
    h.keys("n");
  }
  EXPECT_TRUE(atVariablesMenu(h));
  EXPECT_EQ(h.printer().output, "");
}

TEST(VariableStatisticsScreen, AFileWithoutVariablesShowsTheHeadingsOnly) {
  Harness h;
  h.writeFile("DEMO.VAR", " 0 , 4 \r\n");
  openVariablesMenu(h);
  h.keys("3");
  EXPECT_EQ(h.row(7), std::string(80, '='));
  EXPECT_EQ(h.row(8), "");
  // Even with no blocks there is one page, and it ends with the same question.
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  h.keys("n");
  EXPECT_TRUE(atVariablesMenu(h));
}

}  // namespace
}  // namespace kora::test
