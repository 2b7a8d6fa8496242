#include <string>

#include "shell/number_form.h"
#include "shell/picture.h"
#include "shell/screen_ops.h"
#include "shell/step_back.h"
#include "shell/typed_input.h"
#include "variables/variable_entry.h"
#include "variables/variable_file.h"
#include "variables/variables_menu.h"

namespace kora {

namespace {

// Three columns of 17 entries fill rows 7 to 23; a hand-made file with more
// variables lists the first 51 (the others can still be chosen by number).
constexpr int ListRows = 17;
constexpr int ListColumns = 3;

std::string rightAligned(int n, std::size_t width) {
  std::string text = std::to_string(n);
  if (text.size() < width) {
    text.insert(0, width - text.size(), ' ');
  }
  return text;
}

void frameEditing(Session& s) { openScreen(s, "1.32", "EDITING THE VARIABLE FILE"); }

void showVariableList(Session& s, const VariableTable& t) {
  frameEditing(s);
  locate(s, 5, 1);
  printLine(s, "The existing variable file contains the following variables: ");
  printLine(s);
  const int shown = std::min<int>(t.variableCount(), ListRows * ListColumns);
  for (int v = 1; v <= shown; ++v) {
    printAt(s, 7 + (v - 1) % ListRows, 1 + 24 * ((v - 1) / ListRows),
            "   " + rightAligned(v, 2) + " " + t.names[static_cast<std::size_t>(v - 1)]);
  }
}

// The variable whose values are to change; 0 to go back to the list.
int chooseVariable(Session& s, const VariableTable& t) {
  beepAndClearBottomLine(s);
  std::string_view prompt = "Select the number of a variable to change (0 to quit): ";
  for (;;) {
    const auto n = askCount(s, prompt, {-32768, 32767});
    if (!n || *n < 1) {
      return 0;
    }
    if (*n <= t.variableCount()) {
      return *n;
    }
    // Another entry on a blank bottom line, without the prompt text.
    printAt(s, BottomRow, 1, std::string(79, ' '));
    locate(s, BottomRow, 1);
    prompt = "";
  }
}

void showVariableValues(Session& s, const VariableTable& t, int v) {
  frameEditing(s);
  locate(s, 5, 1);
  printLine(s, "         Value of");
  printLine(s, "Region   " + t.names[static_cast<std::size_t>(v - 1)]);
  printLine(s, "--------------------------");
  for (int r = 1; r <= t.regionCount; ++r) {
    printLine(
        s, "  " + rightAligned(r, 2) + " " + formatPicture("#########", {t.value(v, r)}));
  }
}

// The region whose value is to change; 0 to go back to the list.
int chooseRegion(Session& s, const VariableTable& t) {
  for (;;) {
    beepAndClearBottomLine(s);
    const auto n = askCount(
        s, "Select the number of a region to change (0 to quit): ", {-32768, 32767});
    if (!n || *n < 1) {
      return 0;
    }
    if (*n <= t.regionCount) {
      return *n;
    }
  }
}

// A changed value is a whole number; every typed real has one, so none is
// refused for its size.
float askNewValue(Session& s, int r) {
  beepAndClearBottomLine(s);
  return static_cast<float>(
      askWholeNumber(s, "What is the new value for region " + numberForm(r) + ": "));
}

void changeValues(Session& s, VariableTable& t) {
  const int v = chooseVariable(s, t);
  if (v == 0) {
    return;
  }
  showVariableValues(s, t, v);
  const int r = chooseRegion(s, t);
  if (r == 0) {
    return;
  }
  t.setValue(v, r, askNewValue(s, r));
}

void addVariable(Session& s, VariableTable& t) {
  for (;;) {
    frameEditing(s);
    locate(s, 5, 1);
    std::string name =
        readVariableName(s, "Enter the name (max 18 characters) of the new variable: ");
    std::vector<float> values = readRegionValues(s, t.regionCount, "");
    if (askNoOnly(s, "Is this variable okay as entered -- Y/N? ")) {
      t.addVariable(std::move(name), std::move(values));
      return;
    }
  }
}

}  // namespace

void editVariableFile(Session& s) {
  frameEditing(s);
  VariableTable t = readVariableFile(s);
  // The table has room for this many more variables than it was loaded
  // with; further additions wait for the next visit.
  const int roomUpTo = t.variableCount() + SpareVariables;
  TypedWork typed(s);
  for (;;) {
    showVariableList(s, t);
    if (askYesOnly(s, "Do you want to change values in these fields -- Y/N? ")) {
      changeValues(s, t);
      typed.hold();
      continue;
    }
    if (t.variableCount() >= MaxVariables ||
        !askYesOnly(s, "Do you want to add any new variables -- Y/N? ")) {
      break;
    }
    if (t.variableCount() >= roomUpTo) {
      promptKey(s, "Only 9 new variables can be added at one time.  Press any key.");
      continue;
    }
    addVariable(s, t);
    typed.hold();
  }
  if (askStrict(s, "Do you want to save this variable file to disk -- Y/N? ")) {
    writeVariableFile(s, t);
  }
}

}  // namespace kora
