// Options 3 to 5 of the points menu: combining two points files, the
// distance between two points and the points weights file.
#include <cmath>
#include <string>
#include <vector>

#include "points/points_dialogues.h"
#include "points/points_map_scale.h"
#include "points/points_menu.h"
#include "points/points_operations.h"
#include "points/points_weights_file.h"
#include "shell/file_naming.h"
#include "shell/number_form.h"
#include "shell/print_screen.h"
#include "shell/replace_question.h"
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

PointSet chooseFileToCombine(Session& s, const char* which) {
  drawScreenFrame(s);
  locate(s, 5, 1);
  printLine(s, which);
  return choosePointsFile(s).points;
}

}  // namespace

// The combined set is not cut to MaxPoints: cutting it would drop points
// the user asked to keep. The add dialogue refuses additions to such a set.
void combinePointsFiles(Session& s) {
  setSection(s, "1.43", "COMBINING TWO POINTS FILES");
  const PointSet first =
      chooseFileToCombine(s, "For the first of the two files to be combined:");
  const PointSet second =
      chooseFileToCombine(s, "For the second of the two files to be combined:");
  beepAndClearBottomLine(s);
  print(s, "Combining the two files . . . .");
  savePointsDialogue(s, combinePointSets(first, second));
}

namespace {

// A point number typed until it is one of 1..n and not `other`. The first
// point is asked again on the next row; the second point stands one blank
// line below what went before, and so does each new try.
int askPointNumber(Session& s, const char* prompt, int n, int other,
                   bool blankLineBefore) {
  for (;;) {
    if (blankLineBefore) {
      printLine(s);
    }
    const auto p = askCount(s, prompt, {-32768, 32767});
    if (p && *p >= 1 && *p <= n && *p != other) {
      return *p;
    }
  }
}

}  // namespace

void findDistanceBetweenPoints(Session& s) {
  openScreen(s, "1.44", "FINDING THE DISTANCE BETWEEN TWO POINTS");
  locate(s, 5, 1);
  const PointSet set = choosePointsFile(s).points;
  const int n = set.count();
  if (n <= 1) {
    promptKey(s, "File has only one point.  Press any key.");
    return;
  }
  drawScreenFrame(s);
  locate(s, 5, 1);
  const int p1 =
      askPointNumber(s, "Enter the point number of the first point: ", n, 0, false);
  const int p2 =
      askPointNumber(s, "Enter the point number of the second point: ", n, p1, true);
  const float d = gridDistance(set, p1, p2);
  const MapScale scale = readMapScale(s);
  printLine(s);
  printLine(s, "Distance from point no" + numberForm(p1) + "to point no" +
                   numberForm(p2) + "is" + numberForm(scale.factor * d) + scale.unit +
                   ".");
  askPrintScreen(s);
}

namespace {

void explainPointsWeights(Session& s) {
  drawScreenFrame(s);
  locate(s, 5, 1);
  printLine(s, "Points weights files are used in KORA Option 4.1 to 'weight' the");
  printLine(s, "relative importance of points in a points file for determining");
  printLine(s, "optimum location in relation to those points.");
}

// One weight per point from row 7, 17 to a page.
std::vector<float> enterWeights(Session& s, int n, TypedWork& typed) {
  drawScreenFrame(s);
  locate(s, 5, 1);
  print(s, "Entering weights for" + numberForm(n) + "points: ");
  printLine(s);
  printLine(s);
  std::vector<float> weights;
  for (int i = 1; i <= n; ++i) {
    if (s.screen().cursorRow() == 24) {
      clearRows(s, 7, 24);
    }
    weights.push_back(
        askReal(s, "For point no" + numberForm(i) + ", enter the desired weight: "));
    typed.hold();
  }
  return weights;
}

}  // namespace

void createPointsWeightsFile(Session& s) {
  setSection(s, "1.45", "CREATING A POINTS WEIGHTS FILE");
  std::vector<float> weights;
  TypedWork typed(s);
  do {
    explainPointsWeights(s);
    if (!askNoOnly(s, "Do you want to proceed with this option -- Y/N? ")) {
      return;
    }
    locate(s, 9, 1);
    const PointSet set = choosePointsFile(s).points;
    weights = enterWeights(s, set.count(), typed);
  } while (!askNoOnly(s, "Are these weights okay as entered -- Y/N? "));
  const std::string name =
      pickFileToWrite(s, "Enter the last character of the filename extension you want: ",
                      "WP", {FileContents::Count::Lines, "weights"});
  beepAndClearBottomLine(s);
  print(s, "Writing file " + name + " . . . .");
  writePointsWeightsFile(s, name, weights);
}

}  // namespace kora
