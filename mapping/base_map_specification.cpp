/*
 * Asks the questions that settle how the base map is drawn and keeps the answers in the
 * MapSession. Which questions appear depends on the overlays already chosen, so those must be set
 * before specifyBaseMap runs. If regions are wanted, selectRegions records which ones in the
 * BaseMap, whose regions must be loaded by then.
 */
#include "mapping/map_session.h"
#include "shell/number_form.h"
#include "shell/screen_ops.h"

namespace kora {

namespace {

inline constexpr std::size_t MaxTitleLength = 36;

}  // namespace

std::string mapTitle(const std::string& typed) {
  if (typed.empty()) {
    return {};
  }
  return " " + typed.substr(0, MaxTitleLength) + " ";
}

// Any key other than Y or y counts as no, and the question is not repeated.
bool askInTextArea(Session& s, int row, std::string_view question) {
  locate(s, row, 1);
  print(s, question);
  const Key key = readAnswerKey(s);
  return key == "Y" || key == "y";
}

void specifyBaseMap(Session& s, MapSession& m) {
  openScreen(s, "5.4", "BASE MAP SPECIFICATION");
  locate(s, 5, 1);
  printLine(s, "Please initialize your map now.");
  locate(s, 7, 1);
  m.title = mapTitle(readLine(s, "Enter a title for the map (max 36 chars): "));
  // Each question stands two rows below the one before.
  int row = 9;
  m.gridLines = askInTextArea(s, row, "Do you want the map to have grid lines -- Y/N?");
  row += 2;
  // Cleared first, so an earlier yes does not survive when an overlay suppresses the question.
  m.labelCoordinates = false;
  if (!m.anyOverlay()) {
    m.labelCoordinates =
        askInTextArea(s, row, "Do you want to label the coordinates -- Y/N?");
    row += 2;
  }
  if (m.variableOverlay) {
    m.showRegions = true;
  } else {
    m.showRegions =
        askInTextArea(s, row, "Do you want the map to show the regions -- Y/N?");
    if (m.showRegions) {
      selectRegions(s, m.base);
    }
  }
  // The regions question stood on row 11 or 13, depending on the coordinates question; from here
  // the rows no longer depend on it.
  row = 15;
  m.labelRegions = askInTextArea(s, row, "Do you want to label the regions -- Y/N?");
  row += 2;
  // 0 means no points overlay and is left alone; one that is present becomes 2 with labels or 1
  // without.
  if (m.pointsOverlay != 0) {
    m.pointsOverlay =
        askInTextArea(s, row, "Do you want to label the (first) set of points -- Y/N?")
            ? 2
            : 1;
    row += 2;
  }
  if (m.networkOverlay != 0) {
    m.networkOverlay =
        askInTextArea(s, row,
                      "Do you want to label the nodes in the (first) network -- Y/N?")
            ? 2
            : 1;
  }
}

void selectRegions(Session& s, BaseMap& base) {
  const bool all =
      askNoOnly(s, "Do you want the map to show ALL of the regions -- Y/N? ");
  // Every flag is reset to true, dropping any earlier choice, so the loop below only has to clear
  // the regions refused.
  base.regionShown.assign(static_cast<std::size_t>(base.regionCount()), true);
  if (all) {
    base.partialSelection = false;
    return;
  }
  base.partialSelection = true;
  for (int r = 1; r <= base.regionCount(); ++r) {
    const std::string prompt = "Do you want to show region " + numberText(r) + "-- Y/N? ";
    if (!askNoOnly(s, prompt)) {
      base.regionShown[static_cast<std::size_t>(r - 1)] = false;
    }
  }
}

}  // namespace kora
