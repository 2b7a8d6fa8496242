#pragma once

#include <cstdint>
#include <string>

#include "points/points_file.h"
#include "shell/session.h"

namespace kora {

// Text at (row, col), cut at the screen's edge so it never runs onto the
// next row.
void printWithinRow(Session& s, int row, int col, std::string text);

// The two-column listing of the points a search finds. The column heads
// stand at `headRow` (the dashes below them), the points from the row
// after the dashes; a column ends at row 22, and a full page (both
// columns) is followed by the print-screen question and a cleared list.
class FoundPointsListing {
 public:
  FoundPointsListing(Session& s, int headRow);

  // The paging step before each point of the searched file.
  void beforePoint();
  // One found point through the row template, at the listing position.
  void write(std::int16_t label, float x, float y);

 private:
  void writeHeads(int col);

  Session& s_;
  int headRow_;
  int row_;
  int col_ = 1;
};

// The saving of found points both searches end with: the question (Y or
// N only, since yes may replace a file), the listing of points files, the extension key,
// and the points written as a points file numbered anew from 1 (replacing a file of the
// name, the searched file included).
void saveFoundPoints(Session& s, const PointSet& found);

}  // namespace kora
