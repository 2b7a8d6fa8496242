/*
 * Runs the plane location option as a fixed chain of screens and offers to save what it finds. The
 * points and weights chosen first are confirmed, copied into a PlaneProblem, completed with
 * starting guesses and a convergence, and handed to locateOnPlane. Its PlaneResult feeds the
 * result screens, and the relocated coordinates then go to the save dialogue. An empty points file
 * or a refused confirmation ends the run before anything is computed. The tables rely on at least
 * one point being there, so the empty check has to stay ahead of them.
 */
#include "location/plane_dialogue.h"

#include <algorithm>
#include <optional>
#include <string>

#include "location/location_screens.h"
#include "location/locations.h"
#include "points/points_file.h"
#include "points/points_operations.h"
#include "points/points_weights_file.h"
#include "shell/file_naming.h"
#include "shell/replace_question.h"
#include "shell/number_form.h"
#include "shell/picture.h"
#include "shell/print_screen.h"
#include "shell/rounding.h"
#include "shell/screen_ops.h"
#include "shell/typed_input.h"

namespace kora {

namespace {

void openPlaneScreen(Session& s) { openScreen(s, "4.1", "OPTIMUM LOCATION ON A PLANE"); }

// Parallel arrays: weights[i] belongs to the point at x[i], y[i]. choosePlanePoints gives both the
// same length, and the later loops index them together without checking.
struct PlanePoints {
  PointSet points;
  std::vector<std::int32_t> weights;
};

// The introduction, the points file and, if wanted, its weights.
PlanePoints choosePlanePoints(Session& s) {
  openPlaneScreen(s);
  locate(s, 5, 1);
  printLine(s, "KORA finds the optimum location or locations on a plane relative to");
  printLine(s, "the aggregate distance from a set of points stored in a points file.");
  printLine(s, "You can 'weight' the points if you like, using weights stored in a");
  printLine(s, "corresponding points weights file.");
  printLine(s);
  printLine(s, "Here are the available points files:");
  printLine(s);
  listFilesOfKind(s, ".PT?");
  const std::string name =
      chooseExistingFile(s, ExtensionPrompt, "PT", loc::ChoosePlanePoints);
  // The key that picked the points file is kept here because it also names the matching weights
  // file further down. It is taken before the next question is asked, while it still belongs to
  // this choice.
  const Key character = s.state.lastKey;
  PlanePoints chosen;
  chosen.points = readPointsFile(s, name, loc::ReadPlanePoints);
  const std::size_t n = chosen.points.x.size();
  // Each point starts with weight 1, so declining the weights file gives an unweighted analysis
  // and the rest of the program needs no separate case for it.
  chosen.weights.assign(n, 1);
  clearRows(s, 10, 23);
  printLine(s, "If you have already created a corresponding points weights file (see");
  printLine(s, "Menu Option 1.4), you can use it to weight the points.");
  const std::string weightsName = dataFileName(s, "WP" + character);
  // The loop ends in two ways: an answer other than yes keeps the weights of 1, and a file that is
  // found and read replaces them all and breaks out.
  while (askYesOnly(s, "Do you want to use a points weights file -- Y/N?")) {
    if (!fileThereOrSaid(s, weightsName)) {
      continue;  // a slip, not a reason to end the run: asked again
    }
    const std::vector<float> w = readPointsWeightsFile(
        s, weightsName, chosen.points.count(), loc::ReadPlaneWeights);
    // Runs over the number of points, not the length of w, so the reader has to deliver at least n
    // values. Weights are rounded to whole numbers here, which means a fractional weight doesn't
    // reach the algorithm as typed.
    for (std::size_t i = 0; i < n; ++i) {
      chosen.weights[i] = roundToInt32(w[i], loc::ReadPlaneWeights);
    }
    break;
  }
  return chosen;
}

// The points and weights table. False when the user says N.
bool confirmPoints(Session& s, const PlanePoints& chosen) {
  openPlaneScreen(s);
  printAt(s, 4, 1, "Here are the points you have chosen and their weights:");
  const PointSet& p = chosen.points;
  // The iterators are dereferenced below to size the fields, which is undefined for an empty
  // range. runPlaneLocation turns away a file without points before calling this.
  const auto [xLow, xHigh] = std::minmax_element(p.x.begin(), p.x.end());
  const auto [yLow, yHigh] = std::minmax_element(p.y.begin(), p.y.end());
  const auto [wLow, wHigh] =
      std::minmax_element(chosen.weights.begin(), chosen.weights.end());
  // The four extras widen the heading, the rule and the rows alike, which keeps the columns
  // aligned. With en = 1 and the others 0, for example, the heading gains one leading blank, the
  // rule grows from 24 to 25 dashes and the number field takes one more position.
  const int en = extraPositions("##", 0, p.count());
  const int ex = extraPositions("###.##", *xLow, *xHigh);
  const int ey = extraPositions("###.##", *yLow, *yHigh);
  const int ew = extraPositions("###.##", *wLow, *wHigh);
  const TableLayout layout = tableLayout(27, 24, en + ex + ey + ew);
  printTableHeading(s, 6,
                    blanks(en) + "No  " + blanks(ex) + "X-Crd  " + blanks(ey) + "Y-Crd  " +
                        blanks(ew) + "Weight  ",
                    layout);
  printTableHeading(
      s, 7, std::string(static_cast<std::size_t>(24 + en + ex + ey + ew), '-') + "  ",
      layout);
  const std::string picture = widened("##", en) + " " + widened("###.##", ex) + " " +
                              widened("###.##", ey) + "  " + widened("###.##", ew);
  showColumnTable(
      s, p.count(), layout,
      [&](int i) {
        // Rows are numbered from 1 while the weights vector starts at 0, hence the i - 1.
        return formatPicture(
            picture, {i, p.X(i), p.Y(i), chosen.weights[static_cast<std::size_t>(i - 1)]});
      },
      [&] { waitForAnyKey(s); });
  return askNoOnly(s, "Is this what you want -- Y/N? ");
}

// Asks again until the key gives a value from 1 to MaxFacilities. There is no way to cancel here,
// so callers can count on at least one facility.
int askFacilityCount(Session& s) {
  for (;;) {
    const int v =
        keyValue(askKey(s, "How many facilities do you want to locate (1-9): "));
    if (v >= 1 && v <= MaxFacilities) {
      return v;
    }
  }
}

// The starting guesses.
void askStartingGuesses(Session& s, int nf, PlaneProblem& problem) {
  openPlaneScreen(s);
  locate(s, 5, 1);
  printLine(s, "The algorithm used in KORA requires you to provide a 'first approxi-");
  printLine(s, "mation' to the solution, even if it is only a guess.  In fact, in");
  printLine(s, "the case of multiple locations, all the program can do is refine your");
  printLine(s, "initial guesses.  There is no guarantee that the result is actually");
  printLine(s, "the optimum set of locations; you may want to try several runs with");
  printLine(s, "different starting values.");
  printLine(s);
  printLine(s, "If you are looking for more than one location, you can provide the");
  printLine(s, "same guess for each one, but better guesses mean better results!");
  printLine(s);
  // Both coordinates are appended in the same turn, so fx and fy stay equally long and location #j
  // sits at index j - 1 in each. The number of facilities isn't passed on separately:
  // locateOnPlane takes it from the length of fx.
  for (int j = 1; j <= nf; ++j) {
    print(s, "For location #" + numberForm(j) + ", suggest its coordinates (X,Y) : ");
    // The prompt is empty because the question, with its location number, has just been printed.
    const TypedReals xy = askReals(s, "", 2);
    problem.fx.push_back(xy.values[0]);
    problem.fy.push_back(xy.values[1]);
  }
}

// The convergence, kept or typed. A convergence of 0 or below would let
// the relocation go on for ever, so it is refused with the tone and asked
// again.
float askConvergence(Session& s) {
  openPlaneScreen(s);
  locate(s, 5, 1);
  printLine(s, "KORA finds the optimum location(s) on a plane using an iterative");
  printLine(s, "process.  That is, the program will keep looking for a better loca-");
  printLine(s, "tion or locations until the reduction in the aggregate distance from");
  printLine(s, "the location(s) to all points reaches a certain minimum.  This mini-");
  printLine(s, "mum relative change (called the convergence) can be specified by the");
  printLine(s, "user.  Naturally, a smaller convergence results in a more accurate");
  printLine(s, "solution; however, more iterations are required and so computation");
  printLine(s, "inevitably takes longer.");
  printLine(s);
  float convergence = InitialConvergence;
  print(s, "The convergence is initially set to:  " + numberForm(convergence));
  if (!askYesOnly(s, "Do you wish to change this value -- Y/N?")) {
    return convergence;
  }
  do {
    beepAndClearBottomLine(s);
    convergence = askReal(s, "Enter the new convergence value you want: ");
  } while (!(convergence > 0));
  // Greater than 0 on either path out of the typed branch; the negated test above also turns away
  // a value that is not a number, which a plain test for 0 or below would let through.
  return convergence;
}

// The locations with the totals, then each point with its facility.
void showPlaneResults(Session& s, const PlaneProblem& problem, const PlaneResult& r) {
  openPlaneScreen(s);
  locate(s, 5, 1);
  printLine(s, "Here are the optimum location(s) identified:");
  printLine(s);
  // Coordinates beyond 999.99 (in metres, say) widen their fields, with
  // the headings above them moved along.
  const auto [fxLow, fxHigh] = std::minmax_element(r.fx.begin(), r.fx.end());
  const auto [fyLow, fyHigh] = std::minmax_element(r.fy.begin(), r.fy.end());
  // The row is 42 characters wide before widening: 12 blanks, 2 for the site, 8 blanks, 6 for X, 7
  // blanks, 6 for Y and a final blank. Y is fitted second, against 42 + ex, because whatever X has
  // taken is no longer free.
  const int ex = fittingExtra(extraPositions("###.##", *fxLow, *fxHigh), 42);
  const int ey = fittingExtra(extraPositions("###.##", *fyLow, *fyHigh), 42 + ex);
  printLine(s, "          Site        " + blanks(ex) + "X-Coord      " + blanks(ey) +
                   "Y-Coord");
  const std::string dashes =
      "          " + std::string(static_cast<std::size_t>(32 + ex + ey), '-');
  printLine(s, dashes);
  const std::string sitePicture = "            ##        " + widened("###.##", ex) +
                                  "       " + widened("###.##", ey) + " ";
  for (std::size_t j = 0; j < r.fx.size(); ++j) {
    printLine(s, formatPicture(sitePicture, {j + 1, r.fx[j], r.fy[j]}));
  }
  printLine(s, dashes);
  printLine(s);
  // With a total weight of 0 there is no mean to divide out. Both optionals then stay empty, and
  // printTotals gets no value instead of a misleading 0.
  const bool defined = r.totalWeight != 0;
  const float mean = defined ? r.sum / static_cast<float>(r.totalWeight) : 0.0f;
  const float n = static_cast<float>(problem.x.size());
  std::optional<double> aggregate;
  std::optional<double> meanShown;
  if (defined) {
    // The aggregate is the weighted mean times the number of points, not the weighted sum itself.
    // Distances 4 and 2 with weights 1 and 3 give a sum of 10, a mean of 2.5 and an aggregate of
    // 5. When all weights are 1 it equals the plain sum, apart from rounding.
    aggregate = n * mean;
    meanShown = mean;
  }
  printTotals(
      s, "Aggregate distance of points from nearest optimum location =  ", aggregate,
      "Mean distance of points from their nearest optimum location = ", meanShown);
  if (r.stoppedByBound) {
    printLine(s);
    printLine(s, "Stopped after" + numberForm(r.passes) +
                     "passes without settling; the locations may not be final.");
  }
  askPrintScreen(s);

  openPlaneScreen(s);
  printAt(s, 4, 1, "Here is a list of points and their nearest optimum locations:");
  const int count = static_cast<int>(problem.x.size());
  const auto [dLow, dHigh] = std::minmax_element(r.distance.begin(), r.distance.end());
  const int ep = extraPositions("##", 0, count);
  const int ed = extraPositions("####.##", *dLow, *dHigh);
  const TableLayout layout = tableLayout(27, 24, ep + ed);
  printTableHeading(s, 6, blanks(ep) + "Point  Optimum   " + blanks(ed) + "Distance ", layout);
  printTableHeading(s, 7, std::string(static_cast<std::size_t>(25 + ep + ed), '-') + " ",
                    layout);
  // A single # is enough for the facility, since askFacilityCount offers 1-9. The numbers in
  // r.assigned already start at 1 and match the site numbers of the previous screen.
  const std::string picture =
      "  " + widened("##", ep) + "       #     " + widened("####.##", ed) + "   ";
  showColumnTable(
      s, count, layout,
      [&](int i) {
        const auto k = static_cast<std::size_t>(i - 1);
        return formatPicture(picture, {i, r.assigned[k], r.distance[k]});
      },
      [&] { askPrintScreen(s); });
  askPrintScreen(s);
}

}  // namespace

void runPlaneLocation(Session& s) {
  const PlanePoints chosen = choosePlanePoints(s);
  if (chosen.points.count() == 0) {
    promptKey(s, "The points file holds no points.  Press any key.");
    return;
  }
  if (!confirmPoints(s, chosen)) {
    return;
  }
  // The points and weights are copied in file order, so index i in the result's assigned and
  // distance refers to the same point as in the file.
  PlaneProblem problem;
  problem.x = chosen.points.x;
  problem.y = chosen.points.y;
  problem.w = chosen.weights;
  const int nf = askFacilityCount(s);
  askStartingGuesses(s, nf, problem);
  problem.convergence = askConvergence(s);
  beepAndClearBottomLine(s);
  print(s, "Executing optimum location algorithm.");
  // The callback runs once at the start of each assignment pass and leaves a trail of dots. Each
  // call writes two characters, so column 78 is the last from which they fit; later passes go on
  // without a mark.
  const PlaneResult result = locateOnPlane(problem, [&] {
    if (s.screen().cursorCol() <= 78) {  // the bottom line holds 79 characters
      print(s, " .");
    }
  });
  showPlaneResults(s, problem, result);
  saveLocationsDialogue(s, result.fx, result.fy);
}

void saveLocationsDialogue(Session& s, const std::vector<float>& fx,
                           const std::vector<float>& fy) {
  drawScreenFrame(s);
  locate(s, 5, 1);
  printLine(s, "The location(s) can be saved by creating a new points file or by");
  printLine(s, "adding the coordinates to an existing points file.  If they are");
  printLine(s, "added to an existing points file, note that the computer will auto-");
  printLine(s, "matically erase the corresponding points weights file.");
  printLine(s);
  printLine(s, "Here are the existing points files:");
  printLine(s);
  listFilesOfKind(s, ".PT?");
  if (!askYesOnly(s, "Do you want to save the optimum location(s) to disk -- Y/N?")) {
    return;
  }
  // Worded unlike the choice of the points at the start, so that the key
  // pressed there is not pressed again out of habit. A new file that would
  // replace one that is there is asked about first; N asks for the
  // character again.
  std::string name;
  // Set in each turn together with name, so that after a refused replacement the weights file
  // deleted at the end still matches the points file finally chosen.
  Key character;
  bool newFile = false;
  do {
    name = pickExtensionCharacter(
        s, "Enter the last character of the file extension to save:", "PT");
    character = s.state.lastKey;
    newFile = askYesOnly(s, "Is this a new file -- Y/N? ");
  } while (newFile && !mayReplaceFile(s, name, PointsFileContents));
  beepAndClearBottomLine(s);
  print(s, "Writing file to disk.");
  PointSet locations;
  for (std::size_t j = 0; j < fx.size(); ++j) {
    locations.add(fx[j], fy[j]);
  }
  // Adding to a file that is not there makes it: the locations are its
  // points 1..NF.
  if (newFile || !dataFileExists(s, name)) {
    writePointsFile(s, name, locations, loc::SaveLocationsWrite);
    return;
  }
  // The existing points are read in full before the write below replaces the file of the same
  // name.
  const PointSet old = readPointsFile(s, name, loc::SaveLocationsRead);
  writePointsFile(s, name, combinePointSets(old, locations, loc::SaveLocationsWrite),
                  loc::SaveLocationsWrite);
  // Old weights no longer match the enlarged set of points, one weight per point being expected.
  // They are deleted only after the combined file has been written.
  const std::string weightsName = dataFileName(s, "WP" + character);
  if (dataFileExists(s, weightsName)) {
    deleteDataFile(s, weightsName, loc::DeleteStaleWeights);
  }
}

}  // namespace kora
