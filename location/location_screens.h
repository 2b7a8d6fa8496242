#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/session.h"

namespace kora {

// The tables of the location screens: entries in columns of 16 rows from
// row 8, column 1 + width x (column - 1). Three columns stand side by side
// while the entries' number fields keep the widths of their pictures; a
// table whose largest numbers need wider fields (node numbers from 100 on,
// say) widens them and, where three columns no longer fit in 80, packs
// fewer columns a page. A longer table is shown in pages in the same
// place: after a full page with more to come, `betweenPages` runs (a
// question on the bottom line) and rows 8 to 23 are cleared for the next
// page. The headings above row 8 stay.
inline constexpr int TableRowsPerColumn = 16;
inline constexpr int MaxTableColumns = 3;

struct TableLayout {
  int width = 26;                // screen columns from one entry to the next
  int columns = MaxTableColumns;  // entries side by side
  bool widened = false;          // some field is wider than its picture
  int perPage() const { return columns * TableRowsPerColumn; }
};

// The layout of entries `width` apart whose text shows `entryLength`
// characters (trailing blanks not counted); `extra` positions are added to
// both by the widened fields.
TableLayout tableLayout(int width, int entryLength, int extra);

// How many digit positions a number picture ("##", "#####.##") needs in
// front of its own so that no value from `smallest` to `largest` is too
// wide for it (0 when the picture holds them all).
int extraPositions(std::string_view picture, double smallest, double largest);
// The picture with `extra` digit positions in front.
std::string widened(std::string_view picture, int extra);
// `n` blanks: what a heading takes above the extra positions of a field.
std::string blanks(int n);

// A heading text once for every column of the layout, side by side; a
// widened layout pads it to the entries' width so that each copy stands
// above its column.
void printTableHeading(Session& s, int row, std::string_view text,
                       const TableLayout& layout);

void showColumnTable(Session& s, int count, const TableLayout& layout,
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

// `extra` positions, or as many as a row whose text is `length` characters
// long with its fields at their pictures' widths has room for: a value wider
// still keeps the overflow form rather than run onto the next row.
int fittingExtra(int extra, int length);

// `label` followed by a value in the picture "###.##" with `extra` digit
// positions in front, or, when the mean has no value because the weights
// add up to 0, by "undefined".
std::string valueLine(std::string_view label, bool defined, double value, int extra = 0);

// The aggregate and the mean line of a result screen, from the cursor: each
// label followed by its value in "###.##" (nothing: "undefined"). When the
// larger value needs a wider field, both fields widen alike, so that the
// two decimal points stay one above the other.
void printTotals(Session& s, std::string_view aggregateLabel,
                 std::optional<double> aggregate, std::string_view meanLabel,
                 std::optional<double> mean);

}  // namespace kora
