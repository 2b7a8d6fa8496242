#include "points/points_menu.h"

#include <string>
#include <vector>

#include "points/points_dialogues.h"
#include "points/points_operations.h"
#include "shell/number_form.h"
#include "shell/picture.h"
#include "shell/print_screen.h"
#include "shell/rounding.h"
#include "shell/screen_ops.h"
#include "shell/step_back.h"
#include "shell/typed_input.h"

namespace kora {

namespace {

void setSection(Session& s, const char* label, const char* title) {
  s.state.sectionLabel = label;
  s.state.sectionTitle = title;
}

void showPointsMenu(Session& s) {
  openScreen(s, "1.4", "POINTS FILES");
  locate(s, 5, 1);
  printOptionLines(s, {
                          "          1  Create a New Points File",
                          "          2  View or Edit a Points File",
                          "          3  Combine Two Points Files in a Single File",
                          "          4  Find the Distance Between Two Points",
                          "          5  Create a Points Weights File",
                      });
}

}  // namespace

void runPointsMenu(Session& s) {
  setAreaColours(s, Area::Geobase);
  for (;;) {
    showPointsMenu(s);
    s.state.optionLimit = 5;
    do {
      if (!readSubmenuOption(s)) {
        return;
      }
    } while (s.state.optionChosen < 1);
    runMenuOption(s, [&] {
      switch (s.state.optionChosen) {
        case 1:
          createPointsFile(s);
          break;
        case 2:
          viewOrEditPointsFile(s);
          break;
        case 3:
          combinePointsFiles(s);
          break;
        case 4:
          findDistanceBetweenPoints(s);
          break;
        default:
          createPointsWeightsFile(s);
          break;
      }
    });
  }
}

// ---------------------------------------------------------------------------
// Creation

namespace {

const char* const TooManyPoints = "Oops!  Too many points.  Press any key.";

// The count asked at the top of the frame until it is 1 to 48.
int askPointCount(Session& s) {
  for (;;) {
    drawScreenFrame(s);
    locate(s, 5, 1);
    // Read as a real, so that a huge count is refused as too many points.
    const double n =
        roundHalfEven(askReal(s, "How many points will there be in the file (max 48): "));
    if (n > MaxPoints) {
      promptKey(s, TooManyPoints);
    } else if (n >= 1) {
      return static_cast<int>(n);
    }
  }
}

// X and Y typed at `prompt`.
void enterPoint(Session& s, PointSet& set, const std::string& prompt) {
  const std::vector<float> xy = askReals(s, prompt, 2).values;
  set.add(xy[0], xy[1]);
}

// Entries from row 7, 17 to a page.
PointSet enterNewPoints(Session& s, int n) {
  PointSet set;
  TypedWork typed(s);
  locate(s, 7, 1);
  for (int i = 1; i <= n; ++i) {
    if (s.screen().cursorRow() == 24) {
      clearRows(s, 7, 24);
    }
    enterPoint(s, set, "For point #" + numberForm(i) + ", enter its X,Y coordinates: ");
    typed.hold();
  }
  return set;
}

}  // namespace

void createPointsFile(Session& s) {
  for (;;) {
    setSection(s, "1.41", "CREATING A NEW POINTS FILE");
    const int n = askPointCount(s);
    const PointSet set = enterNewPoints(s, n);
    TypedWork typed(s);
    typed.hold();
    if (askNoOnly(s, "Are these points okay as entered -- Y/N? ")) {
      savePointsDialogue(s, set);
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// View and edit

namespace {

// Two columns of 17 points from row 7; the print-screen question after
// every full page and after the last point.
void listPoints(Session& s, const PointSet& set) {
  const char* const Head = "   Point #       X-Coord     Y-Coord";
  const char* const Rule = "   ---------------------------------";
  printAt(s, 5, 1, Head);
  printAt(s, 5, 41, Head);
  printAt(s, 6, 1, Rule);
  printAt(s, 6, 41, Rule);
  int column = 1;
  locate(s, 7, 1);
  for (int i = 1; i <= set.count(); ++i) {
    locate(s, s.screen().cursorRow(), column);
    printLine(
        s, formatPicture("    ######    ######.##   ######.##", {i, set.X(i), set.Y(i)}));
    if (s.screen().cursorRow() == 24 && column == 41) {
      askPrintScreen(s);
      clearRows(s, 7, 24);
      column = 1;
    } else if (s.screen().cursorRow() == 24) {
      column = 41;
      locate(s, 7, 41);
    }
  }
  askPrintScreen(s);
}

// Returns false when the addition is refused, so the question is asked
// again.
bool addPoints(Session& s, PointSet& set, TypedWork& typed) {
  const int k = keyValue(askKey(s, "How many points do you want to add (max 9): "));
  if (set.count() + k >= MaxPoints + 1) {
    promptKey(s, TooManyPoints);
    return false;
  }
  drawScreenFrame(s);
  locate(s, 5, 1);
  for (int j = 1; j <= k; ++j) {
    enterPoint(s, set, "For point no" + numberForm(j) + ", enter the X,Y coordinates:  ");
    typed.hold();
  }
  return true;
}

void deletePoints(Session& s, PointSet& set, TypedWork& typed) {
  const int n = set.count();
  int m = 0;
  do {
    m = keyValue(askKey(s, "How many points do you want to delete (max 9): "));
  } while (m < 1 || m > n);
  drawScreenFrame(s);
  locate(s, 5, 1);
  std::vector<bool> marked(static_cast<std::size_t>(n), false);
  for (int j = 1; j <= m; ++j) {
    for (;;) {
      // A number out of range is asked again on the next row.
      const auto p = askCount(
          s, "For deletion no" + numberForm(j) + ", enter the point identifier number: ",
          {-32768, 32767});
      if (p && *p >= 1 && *p <= n) {
        marked[static_cast<std::size_t>(*p) - 1] = true;
        typed.hold();
        break;
      }
    }
  }
  set = removeMarkedPoints(set, marked);
}

}  // namespace

void viewOrEditPointsFile(Session& s) {
  openScreen(s, "1.42", "VIEW OR EDIT POINTS FILE");
  locate(s, 5, 1);
  PointSet set = choosePointsFile(s).points;
  drawScreenFrame(s);
  listPoints(s, set);
  TypedWork typed(s);
  while (set.count() != MaxPoints) {
    if (!askYesOnly(s, "Do you want to add new points to the file -- Y/N? ") ||
        addPoints(s, set, typed)) {
      break;
    }
  }
  // An empty set has nothing to delete and no count the delete dialogue
  // could accept, so the question is not asked then (as the add question is
  // not asked of a full set).
  if (set.count() > 0 &&
      askYesOnly(s, "Do you want to delete points from the file -- Y/N?")) {
    deletePoints(s, set, typed);
  }
  savePointsDialogue(s, set);
}

}  // namespace kora
