#include <string>

#include "shell/picture.h"
#include "shell/print_screen.h"
#include "shell/screen_ops.h"
#include "variables/variable_file.h"
#include "variables/variable_statistics.h"
#include "variables/variables_menu.h"

namespace kora {

namespace {

constexpr int FirstTableRow = 8;
// A block is three rows: the name row, the second row and a blank line.
// A block starting below this row would run past row 24 and scroll the
// headings away, so the page is turned before it: five blocks a page, at
// rows 8, 11, 14, 17 and 20.
constexpr int LastBlockRow = 22;
// Columns 20 onwards hold the numbers.
constexpr std::size_t NameColumns = 19;

void drawStatisticsHeadings(Session& s) {
  openScreen(s, "1.33", "REGIONAL VARIABLE STATISTICS");
  printAt(s, 4, 20, "     Max.Value                 Std.Deviation");
  printAt(s, 5, 1,
          "Variable                ---------    Arithmetic"
          "   -------------   Coefficient");
  printAt(s, 6, 20,
          "     Min.Value       Mean        Variance"
          "      of Variation");
  printAt(s, 7, 1, std::string(80, '='));
}

void printStatisticsBlock(Session& s, const std::string& name,
                          const VariableStatistics& st) {
  const int row = s.screen().cursorRow();
  printAt(s, row, 1, name.substr(0, NameColumns));
  // A variable with a mean of 0 has no coefficient of variation: its field
  // stays blank.
  const std::string first =
      st.cvDefined
          ? formatPicture("  #########.##   #########.##   #########.##   #########.##",
                          {st.max, st.mean, st.sd, st.cv})
          : formatPicture("  #########.##   #########.##   #########.##",
                          {st.max, st.mean, st.sd});
  printAt(s, row, 20, first);
  printAt(s, row + 1, 20,
          formatPicture("  #########.##                  #########.##",
                        {st.min, st.variance}));
  locate(s, row + 3, 1);
}

}  // namespace

void showVariableStatistics(Session& s) {
  drawStatisticsHeadings(s);
  const VariableTable t = readVariableFile(s);
  locate(s, FirstTableRow, 1);
  for (int v = 1; v <= t.variableCount(); ++v) {
    const VariableStatistics st = variableStatistics(t, v);
    if (s.screen().cursorRow() > LastBlockRow) {
      askPrintScreen(s);
      clearRows(s, FirstTableRow, 24);
    }
    printStatisticsBlock(s, t.names[static_cast<std::size_t>(v - 1)], st);
  }
  askPrintScreen(s);
}

}  // namespace kora
