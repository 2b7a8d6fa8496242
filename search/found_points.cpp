#include "search/found_points.h"

#include <string>

#include "search/locations.h"
#include "shell/file_naming.h"
#include "shell/picture.h"
#include "shell/print_screen.h"
#include "shell/replace_question.h"
#include "shell/screen_ops.h"

namespace kora {

namespace {

constexpr int LastListRow = 23;  // a column is full when the position reaches it
constexpr int SecondColumn = 40;
constexpr int ScreenCols = 80;

}  // namespace

void printWithinRow(Session& s, int row, int col, std::string text) {
  const auto room = static_cast<std::size_t>(ScreenCols - col + 1);
  if (text.size() > room) {
    text.resize(room);
  }
  printAt(s, row, col, text);
}

FoundPointsListing::FoundPointsListing(Session& s, int headRow)
    : s_(s), headRow_(headRow), row_(headRow + 2) {
  writeHeads(1);
}

void FoundPointsListing::writeHeads(int col) {
  printAt(s_, headRow_, col, "   Point No      X-Coord     Y-Coord");
  printAt(s_, headRow_ + 1, col, "   ---------------------------------");
}

void FoundPointsListing::beforePoint() {
  if (row_ < LastListRow) {
    return;
  }
  if (col_ == 1) {
    writeHeads(SecondColumn);
    col_ = SecondColumn;
  } else {
    askPrintScreen(s_);
    clearRows(s_, headRow_ + 2, LastListRow);
    col_ = 1;
  }
  row_ = headRow_ + 2;
}

void FoundPointsListing::write(std::int16_t label, float x, float y) {
  // A value too wide for its field is written in full, up to the edge.
  printWithinRow(s_, row_, col_,
                 formatPicture("   ########   #######.##  #######.##", {label, x, y}));
  ++row_;
  locate(s_, row_, col_);
}

void saveFoundPoints(Session& s, const PointSet& found) {
  if (!askYesOnly(s, "Do you want to save these points in a separate file -- Y/N?")) {
    return;
  }
  clearRows(s, 5, 23);
  locate(s, 5, 1);
  printLine(s, "Here are the points filenames now in use:");
  printLine(s);
  listFilesOfKind(s, ".PT?");
  // Worded unlike the choice of the searched file, so that the key pressed
  // there is not pressed again out of habit; a file that is there (the
  // searched one too) is replaced only on Y.
  const std::string name =
      pickFileToWrite(s, "Enter the last character of the file extension to save:", "PT",
                      PointsFileContents);
  writePointsFile(s, name, found, loc::WriteFoundPoints);
}

}  // namespace kora
