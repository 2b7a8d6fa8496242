/*
 * Builds a regional interaction file from typed answers. The user sees the existing files, picks a
 * name, then gives one value for each pair of different regions. The finished table is held in
 * memory and written in a single step at the end, so leaving earlier writes no values.
 */
#include "geobase/interaction_dialogue.h"

#include "geobase/interaction_file.h"
#include "geobase/locations.h"
#include "geobase/region_file.h"
#include "platform/numbered_error.h"
#include "shell/file_naming.h"
#include "shell/line_fields.h"
#include "shell/number_form.h"
#include "shell/rounding.h"
#include "shell/replace_question.h"
#include "shell/screen_ops.h"
#include "shell/step_back.h"
#include "shell/typed_input.h"

namespace kora {

namespace {

void showIntroduction(Session& s) {
  openScreen(s, "1.24", "REGIONAL INTERACTION FILE");
  locate(s, 5, 1);
  printLine(s, "In order to run the gravity model option (see Menu Option 3.2), KORA");
  printLine(s, "requires a file containing data on interactions or flows between the");
  printLine(s, "various regions.");
  printLine(s);
  printLine(s, "Here are the existing interaction files:");
  printLine(s);
}

float askInteraction(Session& s, int i, int j) {
  return askReal(s, "Enter the interaction between Regions" + numberForm(i) + "and" +
                        numberForm(j) + ":  ");
}

// T(i, j) for j < i as typed, row by row; the diagonal is 1.
InteractionTable askInteractions(Session& s, int regions) {
  // With 3 regions the questions run (2,1), (3,1), (3,2), and lower becomes 1, T(2,1), 1, T(3,1),
  // T(3,2), 1. That is the order InteractionTable::index expects: index(3,2) is 4. Region 1 asks
  // nothing but still adds its diagonal.
  InteractionTable table;
  TypedWork typed(s);
  for (int i = 1; i <= regions; ++i) {
    for (int j = 1; j < i; ++j) {
      if (s.screen().cursorRow() >= 24) {
        clearRows(s, 4, 24);
      }
      table.lower.push_back(askInteraction(s, i, j));
      typed.hold();
    }
    table.lower.push_back(1.0f);
  }
  return table;
}

}  // namespace

void createInteractionFile(Session& s) {
  showIntroduction(s);
  listFilesOfKind(s, ".IC?");
  if (!askNoOnly(s, "Do you want to proceed -- Y/N? ")) {
    return;
  }
  // The file has no count line, so its values are counted by lines.
  const std::string name =
      pickFileToWrite(s, "Press the last character of the filename extension you want :",
                      "IC", {FileContents::Count::Lines, "values"});
  drawScreenFrame(s);
  locate(s, 4, 1);
  const int regions = readRegionCount(s, loc::InteractionRegionCount);
  const InteractionTable table = askInteractions(s, regions);
  beepAndClearBottomLine(s);
  print(s, "Saving interaction file to disk. . . .");
  writeDataFile(s, name, interactionFileText(table), loc::WriteInteractionFile);
}

}  // namespace kora
