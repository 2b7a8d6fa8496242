#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shell/session.h"

namespace kora {

// The tables of the location screens: entries in three columns of 16 rows
// from row 8, column 1 + width x (column - 1). A longer table is shown in
// pages of 48 in the same place: after a full page with more to come,
// `betweenPages` runs (a question on the bottom line) and rows 8 to 23 are
// cleared for the next page. The headings above row 8 stay.
inline constexpr int TableRowsPerColumn = 16;
inline constexpr int TableEntriesPerPage = 3 * TableRowsPerColumn;

void showColumnTable(Session& s, int count, int width,
                     const std::function<std::string(int)>& entry,
                     const std::function<void()>& betweenPages);

// The prompt of every extension key of the location dialogues.
inline constexpr const char* ExtensionPrompt =
    "Press the last character of the filename extension you want. ";

// The network and linkage choice of the network analysis and the shortest
// path, from the cursor: the network files listed and one chosen, rows
// `clearFrom` to 23 cleared for the linkage files of that network, and a
// linkage chosen by its distance-matrix file.
struct ChosenLinkage {
  Key network;             // c1
  Key linkage;             // c2
  std::string matrixName;  // prefix + ".X" + c1 + c2
};
ChosenLinkage chooseLinkage(Session& s, int clearFrom, int networkLocation,
                            int linkageLocation);

// A heading text three times side by side at `row`.
void printThreeTimes(Session& s, int row, std::string_view text);

// `label` followed by a value in the picture "###.##", or, when the mean
// has no value because the weights add up to 0, by "undefined".
std::string valueLine(std::string_view label, bool defined, double value);

}  // namespace kora
