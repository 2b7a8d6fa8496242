#include "variables/variables_menu.h"

#include <algorithm>
#include <string_view>

#include "shell/number_form.h"
#include "shell/rounding.h"
#include "shell/file_naming.h"
#include "shell/replace_question.h"
#include "shell/screen_ops.h"
#include "shell/step_back.h"
#include "shell/typed_input.h"
#include "variables/variable_entry.h"
#include "variables/variable_file.h"

namespace kora {

namespace {

void drawVariablesMenu(Session& s) {
  setAreaColours(s, Area::Geobase);
  openScreen(s, "1.3", "VARIABLE FILES");
  locate(s, 5, 1);
  printOptionLines(s, {
                          "          1  Create a New *.VAR File",
                          "          2  Edit an Existing *.VAR File",
                          "          3  Statistical Analysis of Variables",
                      });
}

// The option key; false on RETURN. 0 is asked again.
bool chooseVariablesOption(Session& s) {
  s.state.optionLimit = 3;
  do {
    if (!readSubmenuOption(s)) {
      return false;
    }
  } while (s.state.optionChosen < 1);
  return true;
}

void showCreationIntro(Session& s) {
  openScreen(s, "1.31", "VARIABLE FILE CREATION");
  locate(s, 5, 1);
  printLine(s, "KORA maintains a single file containing all the variable data for");
  printLine(s, "all the regions.  You can have a maximum of 48 different variables.");
}

// The requested count: above 48 is 48. A count below 1 (RETURN alone gives
// 0) means no file is wanted: 0 is returned and the menu comes back.
int askVariableCount(Session& s) {
  beepAndClearBottomLine(s);
  const auto n =
      askCount(s, "How many variables do you want in the *.VAR file? ", {-32768, 32767});
  if (!n || *n < 1) {
    return 0;
  }
  return std::min<int>(*n, MaxVariables);
}

// One variable's name and its value for every region, entered until the
// user takes it as entered.
void enterVariable(Session& s, VariableTable& t, int v) {
  for (;;) {
    drawScreenFrame(s);
    locate(s, 5, 1);
    print(s, "Enter the name (max 18 characters) of Variable " + numberForm(v) + ": ");
    std::string name = readVariableName(s, "");
    std::vector<float> values = readRegionValues(
        s, t.regionCount, "Enter the value of this variable for Region ");
    if (askNoOnly(s, "Is this variable okay as entered -- Y/N? ")) {
      t.addVariable(std::move(name), std::move(values));
      return;
    }
  }
}

}  // namespace

void runVariablesMenu(Session& s) {
  for (;;) {
    drawVariablesMenu(s);
    if (!chooseVariablesOption(s)) {
      return;
    }
    runMenuOption(s, [&] {
      switch (s.state.optionChosen) {
        case 1:
          createVariableFile(s);
          break;
        case 2:
          editVariableFile(s);
          break;
        default:
          showVariableStatistics(s);
          break;
      }
    });
  }
}

void createVariableFile(Session& s) {
  showCreationIntro(s);
  // Asked before the values are typed, so that an N costs no typing.
  if (!mayReplaceFile(s, dataFileName(s, "VAR"),
                      {FileContents::Count::FirstNumber, "variables"})) {
    return;
  }
  VariableTable t;
  t.regionCount = readRegionCount(s);
  if (t.regionCount < 1) {
    promptKey(s, "The *.REG file defines no regions.  Press any key.");
    return;
  }
  const int count = askVariableCount(s);
  if (count < 1) {
    return;
  }
  TypedWork typed(s);
  for (int v = 1; v <= count; ++v) {
    enterVariable(s, t, v);
    typed.hold();
  }
  if (askStrict(s, "Do you want to save this variable file to disk -- Y/N? ")) {
    writeVariableFile(s, t);
  }
}

}  // namespace kora
