/*
 * Lets the user pick one variable from a variable file, split its values into classes and adjust
 * the class bounds before the map session receives it. chooseThematicVariable drives the dialogue
 * and builds the overlay locally, while editClassBounds changes that local overlay and reports how
 * the user left the class screen. Only an accepted overlay is moved into the session. Each pass of
 * the outer loop first clears the session's overlay, so every other way out leaves none set.
 */
#include <string>

#include "mapping/dialogue_steps.h"
#include "mapping/locations.h"
#include "mapping/overlay_dialogues.h"
#include "shell/file_naming.h"
#include "shell/number_form.h"
#include "shell/picture.h"
#include "shell/screen_ops.h"
#include "shell/step_back.h"
#include "shell/typed_input.h"
#include "variables/variable_file.h"

namespace kora {

namespace {

void openThematicScreen(Session& s) { openScreen(s, "5.1", "THEMATIC OVERLAYS"); }

// Sixteen names a column, up to three columns; the cursor ends two rows
// below the last name printed.
void listVariableNames(Session& s, const VariableTable& t) {
  for (int i = 1; i <= t.variableCount(); ++i) {
    // Names fill downwards before moving right: i = 16 lands on row 21, column 5, and i = 17 on
    // row 6, column 30.
    locate(s, 6 + (i - 1) % 16, 5 + 25 * ((i - 1) / 16));
    printLine(s, formatPicture("##  \\                \\",
                               {i, t.names[static_cast<std::size_t>(i - 1)]}));
  }
  printLine(s);
}

std::string boundText(float b) { return formatPicture("##,####", {b}); }

void showClasses(Session& s, const ThematicOverlay& t) {
  openThematicScreen(s);
  locate(s, 5, 1);
  const int nc = t.classes.classCount();
  printLine(s, "You selected the following variable: " + t.name);
  printLine(s, "It will have the following" + numberForm(nc) + " categories:");
  printLine(s);
  for (int k = 1; k <= nc; ++k) {
    // Neighbouring classes share a bound, so nc classes need nc + 1 bounds; a value equal to
    // bound(k + 1) belongs to the next class.
    printLine(s, "Category" + numberForm(k) + ":  From" + boundText(t.classes.bound(k)) +
                     "  up to but not including" + boundText(t.classes.bound(k + 1)));
  }
}

enum class ClassChoice { Accepted, Quit, NewCount };

// The class screen and its change questions. A category digit above the
// number of classes is refused like any other key: only classes 1 to NC
// have bounds.
ClassChoice editClassBounds(Session& s, ThematicOverlay& t) {
  TypedWork typed(s);
  for (;;) {
    showClasses(s, t);
    // Declining every question, or choosing category 0, repeats the questions without redrawing
    // the classes; only a changed bound leaves this inner loop for a redraw.
    for (;;) {
      if (askNoOnly(s, "Is this what you want -- Y/N?")) {
        return ClassChoice::Accepted;
      }
      if (askYesOnly(s, "Do you want to quit -- Y/N?")) {
        return ClassChoice::Quit;
      }
      if (askYesOnly(s, "Do you want to change the number of categories -- Y/N?")) {
        return ClassChoice::NewCount;
      }
      if (!askYesOnly(
              s, "Do you want to change the boundaries of the categories -- Y/N? ")) {
        continue;
      }
      const int k = promptDigit(s, "Press category number to change (0 for none): ", 0,
                                t.classes.classCount());
      if (k == 0) {
        continue;
      }
      const Key* side = nullptr;
      for (;;) {
        side = &askKey(s, "Select lower (L) or upper (U) boundary to change: ");
        if (*side == "L" || *side == "l" || *side == "U" || *side == "u") {
          break;
        }
      }
      const bool lower = *side == "L" || *side == "l";
      beepAndClearBottomLine(s);
      const float value = askReal(s, "Enter the new value: ");
      // The upper bound of class k is stored as bound k + 1, so with k = 2, U changes bound 3 and
      // thereby also moves the lower end of class 3.
      t.classes.setBound(lower ? k : k + 1, value);
      typed.hold();
      break;  // the changed classes are shown again
    }
  }
}

void showMessage(Session& s, const std::string& text) {
  promptKey(s, text + "  Press any key.");
}

}  // namespace

ThematicOutcome chooseThematicVariable(Session& s, MapSession& m) {
  for (;;) {
    // Cleared on every pass, so an overlay from an earlier visit does not survive a refusal, a
    // mismatched file or a quit.
    m.variableOverlay = false;
    m.thematic = {};
    openThematicScreen(s);
    if (!askYesOnly(s, "Do you want to map any regional variables -- Y/N? ")) {
      return ThematicOutcome::Continue;
    }
    beepAndClearBottomLine(s);
    locate(s, 4, 1);
    print(s, "Which of the following variables do you want to map?");
    const VariableTable table = parseVariableFile(
        readDataFile(s, dataFileName(s, "VAR"), maploc::ReadVariableFile),
        maploc::ReadVariableFile);
    // The classes fill regions by their order in the region file, so a
    // variable file of other regions cannot be mapped.
    if (table.regionCount != m.base.regionCount()) {
      showMessage(s, "The variable file has" + numberForm(table.regionCount) +
                         "regions, the map" + numberText(m.base.regionCount()) + ".");
      return ThematicOutcome::Continue;
    }
    listVariableNames(s, table);
    // The low minimum lets zero and negative numbers through, and the test below treats them like
    // RETURN: back to the first question.
    const auto v = askCount(s, "Enter variable number to map (RETURN to quit): ",
                            CountRange{-32768, table.variableCount()});
    if (!v || *v < 1) {
      continue;
    }
    const int classCount = promptDigit(
        s, "How many categories or classes do you want (1-9)? ", 1, MaxClasses);
    showBusy(s, "Loading the variable selected. . . .");
    ThematicOverlay t;
    // The list shown counts from 1 and the tables from 0, so variable 3 is read at index 2.
    t.name = table.names[static_cast<std::size_t>(*v - 1)];
    t.values = table.values[static_cast<std::size_t>(*v - 1)];
    const auto classes = equalIntervalClasses(t.values, classCount);
    if (!classes) {
      showMessage(s, "The variable file holds no regions to put in classes.");
      continue;
    }
    t.classes = *classes;
    switch (editClassBounds(s, t)) {
      case ClassChoice::Accepted:
        m.thematic = std::move(t);
        m.variableOverlay = true;
        return ThematicOutcome::Continue;
      case ClassChoice::Quit:
        return ThematicOutcome::Quit;
      case ClassChoice::NewCount:
        // This leaves only the switch; the outer loop then starts again, so the variable is chosen
        // anew and edited bounds are lost.
        break;
    }
  }
}

}  // namespace kora
