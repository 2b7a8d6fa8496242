/*
 * Takes the user from two pages of explanation through the choice of variable, interaction file
 * and dependent variable, then reads the centroids and the interactions. These go as parallel
 * lists, in region order, to buildGravityObservations, which turns pairs of regions into
 * logarithms. If pairs were left out, a notice gives the reasons before the regression runs. From
 * there the work is the same regression analysis on a RegressionInput, with gravity or distance as
 * the dependent variable.
 */
#include "regression/gravity_model.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "geobase/interaction_file.h"
#include "regression/observations.h"
#include "regression/regression_analysis.h"
#include "regression/regression_dialogue.h"
#include "shell/data_file.h"
#include "shell/file_naming.h"
#include "shell/number_form.h"
#include "shell/rounding.h"
#include "shell/screen_ops.h"
#include "variables/variable_file.h"

namespace kora {

namespace {

void showLines(Session& s, std::initializer_list<const char*> lines) {
  drawScreenFrame(s);
  locate(s, 5, 1);
  for (const char* line : lines) {
    printLine(s, line);
  }
}

void showIntroduction(Session& s) {
  showLines(s, {
                   "This program examines the relationship between distance",
                   "and interaction in order to test the hypothesis that the",
                   "closer things are to each other, the more they will interact.",
                   "KORA uses the following equation:",
                   "",
                   "          Iij = f ( ViVj / Dij )",
                   "",
                   "where I is a measure of the interaction between regions i and j, Vi",
                   "and Vj are the corresponding variable data (i.e. the things that are",
                   "interacting), and Dij is the distance between the regions.  The",
                   "equation is transformed into linear form and solved as a regression:",
                   "",
                   "          log ( Iij / ViVj ) = log k - b log Dij",
                   "",
                   "KORA first asks you to choose a variable (such as population) from",
                   "the variable data file.  Then you must select a regional interaction",
                   "matrix file, which contains data on inter-regional flows of some",
                   "kind.  Finally, the computer automatically calculates inter-regional",
                   "distances from data in the regional centroids file.",
               });
  // Holds the first page until a key is pressed, since the next showLines call draws a new frame.
  waitForAnyKey(s);
  showLines(s, {
                   "Once you have selected the variable you want to test (i.e. the thing",
                   "doing the interacting), the computer 'weights' the data according to",
                   "the relative number of interactions between the regions (taken from",
                   "the interaction matrix file).  This 'weighted' variable represents",
                   "the attractiveness or 'gravity' of each region.  The computer then",
                   "offers you the choice of treating either distance or gravity as the",
                   "dependent variable -- i.e. predicting distance on the basis of",
                   "gravity or vice versa.",
                   "",
                   "As in the regression option, the program calculates the significance",
                   "(T-statistic) of the correlation and the standard error of estimate.",
                   "Similarly, the program optionally provides a plot of the data and",
                   "the regression line as well as a scattergram of the residuals of the",
                   "dependent variable -- i.e. differences between the observed values",
                   "derived from your data files and the values predicted by the gravity",
                   "model.",
               });
  waitForAnyKey(s);
}

// Step 4: the variable to be modelled; a number below 1 gives up.
std::optional<int> chooseGravityVariable(Session& s, const VariableTable& table) {
  for (;;) {
    const double v = readNumberOnRow23(
        s, "Enter a number for the variable to be modelled (0 to quit). ");
    // Tested before any rounding, so 0.7 gives up instead of being rounded to variable 1.
    if (v < 1) {
      return std::nullopt;
    }
    // The upper limit also applies to the number as typed: with 3 variables, 3.2 is refused
    // although it would round to 3. Rounding a number between 1 and the count cannot leave that
    // range, so the result is a valid variable number.
    if (v <= table.variableCount()) {
      return static_cast<int>(roundHalfEven(v));
    }
    // Reached only by a number above the count; the loop then asks again.
    sound(s);
  }
}

std::string chooseInteractionFile(Session& s) {
  showLines(s, {
                   "The interaction and distance data will be calculated by the computer",
                   "based on data from an interaction matrix file and the regional cen-",
                   "troids file -- both of which you must have previously created.  Here",
                   "is a list of the available interaction files:",
               });
  printLine(s);
  // The pattern lists the same "IC" kind that chooseExistingFile is given below, so the user picks
  // the last character from the names on display.
  listFilesOfKind(s, ".IC?");
  s.screen().newLine();
  return chooseExistingFile(
      s, "Press the last character of the filename extension you want.", "IC",
      loc::GravityInteractionFile);
}

GravityDependent chooseDependent(Session& s) {
  // Any key other than G or D, in either case, repeats the question; there is no way to give up
  // here.
  for (;;) {
    const Key& key =
        askKey(s, "Select Gravity (G) or Distance (D) as your dependent variable.");
    if (key == "G" || key == "g") {
      return GravityDependent::Gravity;
    }
    if (key == "D" || key == "d") {
      return GravityDependent::Distance;
    }
  }
}

std::vector<float> readInteractions(Session& s, const std::string& name, int regions) {
  // Only the `lower` part of the parsed file is kept. buildGravityObservations walks it row by row
  // with the diagonal included: 1-1, 2-1, 2-2, 3-1 and so on.
  return parseInteractionFile(readDataFile(s, name, loc::GravityInteractionFile), regions,
                              loc::GravityInteractionFile)
      .lower;
}

// The centroids file: its first number (a region count, not used: the
// variable table decides how many regions there are), then the region
// number (not used), X and Y of each region in turn.
void readCentroids(Session& s, int regions, std::vector<float>& cx,
                   std::vector<float>& cy) {
  DataFileReader in(readDataFile(s, dataFileName(s, "PTC"), loc::GravityCentroidsFile),
                    loc::GravityCentroidsFile);
  // The value is dropped, but it must still be read, or each later read would be one number out of
  // step.
  in.readNumber();
  // Regions in the file beyond the variable table's count are left unread.
  for (int r = 1; r <= regions; ++r) {
    in.readNumber();
    // Values are appended, so both vectors must come in empty for index r - 1 to belong to region
    // r.
    cx.push_back(in.readReal());
    cy.push_back(in.readReal());
  }
}

// No blank is written between the number and the word; the joins here and in showLeftOutPairs
// leave the spacing around a number to numberForm.
std::string pairsText(int n) { return numberForm(n) + (n == 1 ? "pair" : "pairs"); }

// Which pairs of the interaction file the fit leaves out, and why.
void showLeftOutPairs(Session& s, const GravityObservations& obs, int pairs) {
  beepAndClearBottomLine(s);
  drawScreenFrame(s);
  locate(s, 5, 1);
  // The total is the sum of the two counts explained below. With 3 regions, 6 pairs and one pair
  // lacking a logarithm, it reads 4 of 6: three self pairs and the skipped one.
  printLine(s, "KORA has left" + numberForm(obs.selfPairs + obs.skippedPairs) + "of the" +
                   numberForm(pairs) + "pairs of regions out of the analysis.");
  // Each reason appears only when its own count is above zero, so the notice may hold one
  // paragraph or both.
  if (obs.selfPairs > 0) {
    printLine(s);
    printLine(s, "The" + pairsText(obs.selfPairs) +
                     " of a region with itself: a region has no distance from");
    printLine(s, "itself, and the interaction file holds no flow between two regions");
    printLine(s, "for it.");
  }
  if (obs.skippedPairs > 0) {
    printLine(s);
    printLine(s, "The" + pairsText(obs.skippedPairs) + " without a logarithm: the model needs");
    printLine(s, "the logarithm of the distance between two regions and of their");
    printLine(s, "interaction divided by the product of their values of the variable.");
    printLine(s, "No logarithm exists for a pair whose interaction or variable value is");
    printLine(s, "zero or negative, or for two regions with the same centroid.");
  }
  waitForAnyKey(s);
}

}  // namespace

void runGravityModel(Session& s) {
  s.state.sectionLabel = "3.2";
  s.state.sectionTitle = "GRAVITY MODEL";
  showIntroduction(s);
  drawScreenFrame(s);
  locate(s, 4, 1);
  const VariableTable table = readVariableFile(s);
  chooseVariable(s, table);
  const std::optional<int> variable = chooseGravityVariable(s, table);
  // Giving up returns before the interaction file and the dependent variable are asked for, and
  // before the centroids are read.
  if (!variable) {
    return;
  }
  // Variables are numbered from 1 but stored from 0. `name` and `values` are references into
  // `table`, which must therefore outlive their last use below.
  const std::string& name = table.names[static_cast<std::size_t>(*variable - 1)];
  const std::vector<float>& values =
      table.values[static_cast<std::size_t>(*variable - 1)];
  const std::string interactionFile = chooseInteractionFile(s);
  const GravityDependent dependent = chooseDependent(s);

  beepAndClearBottomLine(s);
  print(s, "Reading data file . . .");
  std::vector<float> cx, cy;
  // Both reads take the region count from the variable table, so that values, centroids and
  // interactions describe the same regions in the same order.
  readCentroids(s, table.regionCount, cx, cy);
  const std::vector<float> interactions =
      readInteractions(s, interactionFile, table.regionCount);
  const GravityObservations obs =
      buildGravityObservations(values, cx, cy, interactions, dependent);
  // Self pairs count too, so the notice appears even when each pair of different regions could be
  // used.
  if (obs.selfPairs + obs.skippedPairs > 0) {
    // The length of the interaction list serves as the number of pairs: 4 regions with a full
    // lower triangle give 10.
    showLeftOutPairs(s, obs, static_cast<int>(interactions.size()));
  }
  // The title needs the dependent variable's label, which is known only once the observations are
  // built.
  s.state.sectionTitle = name + " GRAVITY MODEL (DV = " + obs.input.dependentName + ")";
  runRegressionAnalysis(s, obs.input);
}

}  // namespace kora
