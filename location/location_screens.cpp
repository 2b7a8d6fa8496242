/*
 * Lays out and prints the tables, total lines and file choices shared by the location dialogues. A
 * caller first measures its numbers with extraPositions, passes the result to widened and
 * tableLayout, and then prints heading and entries with that one layout, so that columns and
 * fields agree. Everything is measured against a screen of 80 columns.
 */
#include "location/location_screens.h"

#include <algorithm>
#include <string>

#include "networks/network_files.h"
#include "shell/file_naming.h"
#include "shell/picture.h"
#include "shell/screen_ops.h"

namespace kora {

TableLayout tableLayout(int width, int entryLength, int extra) {
  TableLayout layout;
  layout.width = width + extra;
  layout.widened = extra > 0;
  layout.columns = MaxTableColumns;
  // The last column counts only its visible text, not the gap after it. With width 26, length 23
  // and no extra, 2 x 26 + 23 = 75 keeps three columns; with extra 3, 2 x 29 + 26 = 84 leaves two.
  // One column stays even when it is too wide.
  while (layout.columns > 1 &&
         (layout.columns - 1) * layout.width + entryLength + extra > 80) {
    --layout.columns;
  }
  return layout;
}

std::string widened(std::string_view picture, int extra) {
  // The count must not be negative: the cast would turn it into an enormous length.
  return std::string(static_cast<std::size_t>(extra), '#') + std::string(picture);
}

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

int extraPositions(std::string_view picture, double smallest, double largest) {
  // A value too wide for its field is written after a "%".
  constexpr int MostExtra = 24;
  int extra = 0;
  // Both ends of the range are tried because a minus sign can make the smallest value the wider
  // one. For "##" and a largest value of 100 one position is added. The limit ends the search for
  // huge values, which then keep their "%".
  while (extra < MostExtra &&
         (formatPicture(widened(picture, extra), {smallest}).front() == '%' ||
          formatPicture(widened(picture, extra), {largest}).front() == '%')) {
    ++extra;
  }
  return extra;
}

void printTableHeading(Session& s, int row, std::string_view text,
                       const TableLayout& layout) {
  std::string one(text);
  if (layout.widened && static_cast<int>(one.size()) < layout.width) {
    one.resize(static_cast<std::size_t>(layout.width), ' ');
  }
  std::string line;
  for (int c = 0; c < layout.columns; ++c) {
    line += one;
  }
  printAt(s, row, 1, line);
}

void showColumnTable(Session& s, int count, const TableLayout& layout,
                     const std::function<std::string(int)>& entry,
                     const std::function<void()>& betweenPages) {
  const int perPage = layout.perPage();
  for (int i = 1; i <= count; ++i) {
    // Entry 20 with width 26 has onPage 19, so it goes to row 8 + 3 = 11, column 1 + 26 = 27. With
    // 48 entries a page, entry 49 is the first to call betweenPages. Nothing is asked after the
    // last page; that is left to the caller.
    const int onPage = (i - 1) % perPage;
    if (onPage == 0 && i > 1) {
      betweenPages();
      clearRows(s, 8, 8 + TableRowsPerColumn - 1);
    }
    printAt(s, 8 + onPage % TableRowsPerColumn,
            1 + layout.width * (onPage / TableRowsPerColumn), entry(i));
  }
}

ChosenLinkage chooseLinkage(Session& s, int clearFrom, int networkLocation,
                            int linkageLocation) {
  printLine(s, "Here are the available network files:");
  printLine(s);
  listFilesOfKind(s, ".NW?");
  ChosenLinkage chosen;
  chooseExistingFile(s, ExtensionPrompt, "NW", networkLocation);
  // The key is copied at once, since the linkage choice below puts its own key in lastKey.
  chosen.network = s.state.lastKey;
  // A replacement of a linkage's files that a stop interrupted is finished
  // before they are listed.
  settleNetworkLinkages(s, chosen.network.front(), linkageLocation);
  clearRows(s, clearFrom, 23);
  printLine(s, "Here are the link files for the network you have chosen:");
  listFilesOfKind(s, ".L" + chosen.network + "?");
  chosen.matrixName =
      chooseExistingFile(s, ExtensionPrompt, "X" + chosen.network, linkageLocation);
  chosen.linkage = s.state.lastKey;
  return chosen;
}

int fittingExtra(int extra, int length) {
  constexpr int ScreenColumns = 80;
  return std::clamp(ScreenColumns - length, 0, extra);
}

std::string valueLine(std::string_view label, bool defined, double value, int extra) {
  return std::string(label) +
         (defined ? formatPicture(widened("###.##", extra), {value}) : "undefined");
}

void printTotals(Session& s, std::string_view aggregateLabel,
                 std::optional<double> aggregate, std::string_view meanLabel,
                 std::optional<double> mean) {
  int extra = 0;
  for (const std::optional<double>& v : {aggregate, mean}) {
    if (v) {
      extra = std::max(extra, extraPositions("###.##", *v, *v));
    }
  }
  const std::size_t label = std::max(aggregateLabel.size(), meanLabel.size());
  // The 6 is the width of "###.##". Labels of 57 characters make 63, so at most 17 extra positions
  // are granted.
  extra = fittingExtra(extra, static_cast<int>(label) + 6);
  printLine(
      s, valueLine(aggregateLabel, aggregate.has_value(), aggregate.value_or(0), extra));
  printLine(s, valueLine(meanLabel, mean.has_value(), mean.value_or(0), extra));
}

}  // namespace kora
