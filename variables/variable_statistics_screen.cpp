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
constexpr int LastTableRow = 24;
// Columns 20 onwards hold the numbers.
constexpr std::size_t NameColumns = 19;

// The rows a text printed from column 20 takes: a number too wide for its
// field makes the row longer than the 61 columns left, and the text runs on
// into the next row.
int rowsFrom20(const std::string& text) {
  const std::size_t end = NameColumns + text.size();
  return end <= static_cast<std::size_t>(Screen::Cols)
             ? 1
             : static_cast<int>((end + Screen::Cols - 1) / Screen::Cols);
}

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

// One variable's block: the name row, the second row and a blank line. A
// row that runs on past column 80 pushes the rows after it down, so that no
// value is written over another.
struct StatisticsBlock {
  std::string first;
  std::string second;
  int rows() const { return rowsFrom20(first) + rowsFrom20(second) + 1; }
};

StatisticsBlock statisticsBlock(const VariableStatistics& st) {
  // A variable with a mean of 0 has no coefficient of variation: its field
  // stays blank.
  StatisticsBlock block;
  block.first =
      st.cvDefined
          ? formatPicture("  #########.##   #########.##   #########.##   #########.##",
                          {st.max, st.mean, st.sd, st.cv})
          : formatPicture("  #########.##   #########.##   #########.##",
                          {st.max, st.mean, st.sd});
  block.second = formatPicture("  #########.##                  #########.##",
                               {st.min, st.variance});
  return block;
}

void printStatisticsBlock(Session& s, const std::string& name,
                          const StatisticsBlock& block) {
  const int row = s.screen().cursorRow();
  printAt(s, row, 1, name.substr(0, NameColumns));
  printAt(s, row, 20, block.first);
  printAt(s, row + rowsFrom20(block.first), 20, block.second);
  locate(s, row + block.rows(), 1);
}

}  // namespace

void showVariableStatistics(Session& s) {
  drawStatisticsHeadings(s);
  const VariableTable t = readVariableFile(s);
  locate(s, FirstTableRow, 1);
  for (int v = 1; v <= t.variableCount(); ++v) {
    const StatisticsBlock block = statisticsBlock(variableStatistics(t, v));
    // A block that would not fit above row 25 starts a new page, so that
    // every page keeps its headings and holds whole blocks: five blocks of
    // three rows, at rows 8, 11, 14, 17 and 20.
    if (s.screen().cursorRow() + block.rows() - 1 > LastTableRow &&
        s.screen().cursorRow() > FirstTableRow) {
      askPrintScreen(s);
      clearRows(s, FirstTableRow, LastTableRow);
      locate(s, FirstTableRow, 1);
    }
    printStatisticsBlock(s, t.names[static_cast<std::size_t>(v - 1)], block);
  }
  askPrintScreen(s);
}

}  // namespace kora
