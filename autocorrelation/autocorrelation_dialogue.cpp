/*
 * Leads the user through the spatial autocorrelation of one variable. The dialogue reads the
 * variable file, asks for variable, weights and permutations, computes everything once, and then
 * shows report, scatterplot and local table from that single result as often as wanted. The
 * screens only read the analysis. Its local results can be written back to the variable file as
 * two variables.
 */
#include "autocorrelation/autocorrelation_dialogue.h"

#include <algorithm>
#include <cmath>

#include "autocorrelation/autocorrelation_locations.h"
#include "regression/regression_dialogue.h"
#include "regression/regression_plots.h"
#include "regression/results_report.h"
#include "shell/file_naming.h"
#include "shell/number_form.h"
#include "shell/print_screen.h"
#include "shell/screen_ops.h"
#include "shell/typed_input.h"
#include "variables/variable_file.h"

namespace kora {

namespace {

constexpr int DefaultPermutations = 999;
constexpr std::uint64_t DefaultStart = 1;

void showIntroduction(Session& s) {
  drawScreenFrame(s);
  locate(s, 5, 1);
  static constexpr const char* lines[] = {
      "This program measures whether the values of a variable cluster in",
      "space: whether neighbouring regions have similar values (positive",
      "spatial autocorrelation) or dissimilar ones (negative).",
      "",
      "Neighbours are defined by spatial weights: regions that share a",
      "point (queen) or an edge (rook) of the map, the k nearest centroids,",
      "the centroids within a distance band, or a weights file (*.WT?).",
      "",
      "The program calculates Moran's I and Geary's C with their tests under",
      "normality and randomisation, and a pseudo p-value from random",
      "permutations of the values.  It then optionally plots the Moran",
      "scatterplot (the standardized variable against its spatial lag) and",
      "lists the local Moran statistic of every region with its cluster",
      "kind, which can be added to the *.VAR file and mapped.",
  };
  for (const char* line : lines) {
    printLine(s, line);
  }
  waitForAnyKey(s);
}

// The cut falls on the end of the variable's name, never on the leading word, so the LISA and
// CLUSTER names of one variable stay different however long its name is.
std::string lisaName(const char* word, const std::string& variable) {
  return (std::string(word) + " " + variable).substr(0, MaxVariableNameLength);
}

// Without permutations there are no pseudo p-values to judge the clusters by, so nothing is
// offered. The table is read afresh from the file, and is written back only after both columns
// have found room. Each refusal on the way leaves the file as it was.
void offerLisaVariables(Session& s, const AutocorrelationAnalysis& a) {
  if (a.global.permutations == 0) return;
  if (!askYesOnly(s, "Do you want to add LISA and CLUSTER variables to the *.VAR file -- Y/N? ")) {
    return;
  }
  VariableTable table = readVariableFile(s);
  const std::string lisa = lisaName("LISA", a.variable);
  const std::string cluster = lisaName("CLUSTER", a.variable);
  const bool there = std::find(table.names.begin(), table.names.end(), lisa) != table.names.end() ||
                     std::find(table.names.begin(), table.names.end(), cluster) != table.names.end();
  // A plain strict question until the shell has its shared replace
  // routine.
  if (there && !askStrict(s, "\"" + lisa + "\" exists -- Replace it -- Y/N? ")) {
    return;
  }
  if (!addLisaVariables(table, a)) {
    sayAndWait(s, "The *.VAR file holds " + std::to_string(MaxVariables) +
                      " variables: there is no room for two more.");
    return;
  }
  writeVariableFile(s, table);
  beepAndClearBottomLine(s);
  promptKey(s, "\"" + lisa + "\" and \"" + cluster + "\" added.  Press any key.");
}

}  // namespace

// The number is read as a double so that a fraction can be told apart: with 12 variables, 2.5, -1
// and 13 beep and are asked again, while 12 is taken. RETURN arrives as 0, so a typed 0 quits too.
// The result counts from 1, and callers subtract 1 to index the table.
std::optional<int> chooseOneVariable(Session& s, const VariableTable& table,
                                     std::string_view prompt) {
  for (;;) {
    const double v = readNumberOnRow23(s, prompt);
    if (v == 0) return std::nullopt;
    if (v >= 1 && v <= table.variableCount() && std::floor(v) == v) {
      return static_cast<int>(v);
    }
    beepAndClearBottomLine(s);
  }
}

int askPermutations(Session& s) {
  beepAndClearBottomLine(s);
  // RETURN gives no value and so the default, whereas a typed 0 is a real answer: no permutations,
  // and no pseudo p-values in the report.
  const auto n = askCount(s, "How many permutations (RETURN for 999)", {0, 32767, true});
  return n ? *n : DefaultPermutations;
}

// Works in three steps: build both columns, count how many of the names are new, then store. The
// room is checked before the first change, so a false return leaves the table untouched.
bool addLisaVariables(VariableTable& table, const AutocorrelationAnalysis& a) {
  const std::string names[2] = {lisaName("LISA", a.variable), lisaName("CLUSTER", a.variable)};
  std::vector<float> columns[2];
  for (std::size_t i = 0; i < a.values.size(); ++i) {
    columns[0].push_back(static_cast<float>(a.local.I[i]));
    columns[1].push_back(static_cast<float>(a.local.cluster[i]));
  }
  // Only new names need room. With one place left and LISA already present, missing is 1 and the
  // pair fits; with neither name present, missing is 2 and it does not.
  int missing = 0;
  for (const auto& n : names) {
    missing += std::find(table.names.begin(), table.names.end(), n) == table.names.end() ? 1 : 0;
  }
  if (table.variableCount() + missing > MaxVariables) return false;
  for (int k = 0; k < 2; ++k) {
    const auto at = std::find(table.names.begin(), table.names.end(), names[k]);
    if (at == table.names.end()) {
      table.addVariable(names[k], columns[k]);
    } else {
      // A replaced column is brought to the table's region count: zeros fill it if the analysis
      // has fewer regions, and surplus values are dropped.
      columns[k].resize(static_cast<std::size_t>(table.regionCount));
      table.values[static_cast<std::size_t>(at - table.names.begin())] = columns[k];
    }
  }
  return true;
}

void showAutocorrelationReport(Session& s, const AutocorrelationAnalysis& a) {
  drawScreenFrame(s);
  // The report begins on row 4, below the frame, and takes one row per line, blank lines included.
  int row = 4;
  for (const std::string& line : autocorrelationReportLines(a)) {
    printAt(s, row++, 1, line);
  }
}

// The section title belongs to the report, so it is swapped for the plot and put back before
// returning. Without that the next report would carry the scatterplot's title.
void showMoranScatterplot(Session& s, const AutocorrelationAnalysis& a, bool numbers) {
  const std::string reportTitle = s.state.sectionTitle;
  s.state.sectionTitle = "MORAN SCATTERPLOT OF " + a.variable;
  drawScreenFrame(s);
  std::vector<float> x, y;
  ScatterMarks marks;
  marks.yCaption1 = "Spatial";
  marks.yCaption2 = "Lag";
  marks.quadrants = true;
  for (std::size_t i = 0; i < a.values.size(); ++i) {
    // An island is left out of x, y and the labels alike, so the three lists stay in step. Labels
    // are region numbers, not point numbers: if region 2 is an island, the second point is
    // labelled 3.
    if (a.weights.lists.lists[i].empty()) continue;  // islands have no lag
    x.push_back(static_cast<float>(a.local.z[i]));
    y.push_back(static_cast<float>(a.local.lag[i]));
    if (numbers) marks.pointLabels.push_back(std::to_string(i + 1));
  }
  // The fitted line is built from 0 and Moran's I. Both axes hold standardized units, the values
  // themselves across and their lag upwards. No rows come back when there is no range to plot, and
  // a message takes their place.
  const auto rows = scatterplotRows(y, x, FittedLine{0, static_cast<float>(a.global.I)}, marks);
  if (rows) {
    printPlotRows(s, *rows);
  } else {
    printAt(s, 5, 1, "Every region's spatial lag has the same value, so there is no");
    printAt(s, 6, 1, "range to plot.");
  }
  s.state.sectionTitle = reportTitle;
  askPrintScreen(s);
}

void showLisaTable(Session& s, const AutocorrelationAnalysis& a) {
  const std::string reportTitle = s.state.sectionTitle;
  s.state.sectionTitle = "LOCAL MORAN OF " + a.variable;
  drawScreenFrame(s);
  printAt(s, 4, 1,
          "  Local Moran (LISA):" + numberForm(a.global.permutations) +
              "conditional permutations; clusters at p <= .05");
  printAt(s, 6, 1, lisaHeading());
  locate(s, 8, 1);
  for (int r = 1; r <= a.global.n; ++r) {
    // Regions fill rows 8 to 23, so at one row each the first screen holds 16 and region 17 finds
    // the cursor on row 24. The pause comes before the next line is printed, so a table that
    // exactly fills the screen is not asked about twice. Title and heading above row 8 remain.
    if (s.screen().cursorRow() == 24) {
      askPrintScreen(s);
      clearRows(s, 8, 24);
    }
    printLine(s, lisaLine(a, r));
  }
  askPrintScreen(s);
  s.state.sectionTitle = reportTitle;
}

void runAutocorrelationDialogue(Session& s) {
  s.state.sectionLabel = "3.3";
  s.state.sectionTitle = "SPATIAL AUTOCORRELATION";
  showIntroduction(s);
  drawScreenFrame(s);
  locate(s, 4, 1);
  const VariableTable table = readVariableFile(s);
  chooseVariable(s, table);
  const std::optional<int> v =
      chooseOneVariable(s, table, "Enter a number for the variable (RETURN to quit): ");
  if (!v) return;
  const std::string name = table.names[static_cast<std::size_t>(*v - 1)];
  // The choice of weights gets the region count of the table just read, because values and
  // neighbour lists are later matched by region position.
  std::optional<ChosenWeights> weights = chooseWeights(s, table.regionCount, name);
  if (!weights) return;
  PermutationPlan plan;
  plan.permutations = askPermutations(s);
  plan.start = DefaultStart;
  // The workers are borrowed from the machine, which the caller keeps alive beyond this dialogue.
  plan.workers = s.machine.workers;
  const auto& column = table.values[static_cast<std::size_t>(*v - 1)];
  beepAndClearBottomLine(s);
  print(s, "Calculating spatial autocorrelation . . .");
  AutocorrelationAnalysis a;
  try {
    // The column of floats is widened to double for the calculation. The weights are moved into
    // the analysis, so after this call they are to be read from a.weights and not from here.
    a = analyseAutocorrelation(name, std::vector<double>(column.begin(), column.end()),
                               std::move(*weights), plan);
  } catch (const SpatialInputError& e) {
    // Data for which the statistics do not exist end the dialogue with the reason; there is no
    // analysis to show.
    sayAndWait(s, e.what());
    return;
  }
  s.state.sectionTitle = "SPATIAL AUTOCORRELATION OF " + name;
  // Each round repeats the screens from the same analysis and computes nothing again, so the
  // figures cannot change between rounds.
  for (;;) {
    showAutocorrelationReport(s, a);
    askPrintScreen(s);
    if (askYesOnly(s, "Do you want a Moran scatterplot -- Y/N? ")) {
      // The question about region numbers is an argument, so it is answered before the function
      // draws its own frame over the report.
      showMoranScatterplot(
          s, a, askYesOnly(s, "Do you want the region numbers on the plot -- Y/N? "));
    }
    if (askYesOnly(s, "Do you want the local Moran (LISA) statistics -- Y/N? ")) {
      showLisaTable(s, a);
      offerLisaVariables(s, a);
    }
    if (!askYesOnly(s, "Do you want to see the statistical data again -- Y/N? ")) {
      return;
    }
  }
}

}  // namespace kora
