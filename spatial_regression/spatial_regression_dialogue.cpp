/*
 * Runs the spatial regression screens from the choice of variables to the reports and plots. The
 * exclusion rules first cut the table down to a set of regions, which are renumbered without gaps
 * so that the observations and the neighbour lists agree. Those data and the chosen weights go
 * through the analysis, and the fit is then copied into the ordinary regression's records so that
 * its residual plot and scatterplots can be reused. The order matters: the ordinary regression is
 * tried before any weights are asked for, and the lists are made symmetric before the data are
 * built from them.
 */
#include "spatial_regression/spatial_regression_dialogue.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "regression/regression_analysis.h"
#include "regression/regression_dialogue.h"
#include "regression/regression_engine.h"
#include "regression/results_report.h"
#include "shell/print_screen.h"
#include "shell/screen_ops.h"
#include "variables/variable_file.h"

namespace kora {

namespace {

void showIntroduction(Session& s) {
  drawScreenFrame(s);
  locate(s, 5, 1);
  static constexpr const char* lines[] = {
      "This program fits a regression of a dependent variable on up to four",
      "independent variables when the regions are not independent of their",
      "neighbours.  Neighbours are defined by spatial weights W, as in",
      "option 3.",
      "",
      "  OLS with spatial diagnostics:  Moran's I of the residuals and the",
      "  Lagrange multiplier tests, which point to the lag or the error model;",
      "  Spatial lag model:    Y = rho W Y + A + B1(X1) + . . . + e",
      "  Spatial error model:  Y = A + B1(X1) + . . . + u,  u = lambda W u + e",
      "",
      "The two spatial models are fitted by maximum likelihood over the",
      "feasible range of rho or lambda, with standard errors from the",
      "information matrix, the log likelihood, the Akaike and Schwarz",
      "criteria and the likelihood ratio test against OLS.",
  };
  for (const char* line : lines) printLine(s, line);
  waitForAnyKey(s);
}

SpatialModel chooseModel(Session& s, const std::string& name) {
  drawScreenFrame(s);
  locate(s, 5, 1);
  printLine(s, "Regression of " + name + ":");
  printLine(s);
  printLine(s, "     1  OLS with spatial diagnostics");
  printLine(s, "     2  Spatial lag model");
  printLine(s, "     3  Spatial error model");
  printLine(s);
  Key key;
  do {
    key = promptKey(s, "Choose desired option:  ");
  } while (key != "1" && key != "2" && key != "3");
  // The loop lets through just 1, 2 or 3, so the last branch can only mean 3.
  return key == "1" ? SpatialModel::Ols : key == "2" ? SpatialModel::Lag : SpatialModel::Error;
}

// Lines go to successive rows from row 4 down with no paging, so the list must fit on one screen.
void showLines(Session& s, const std::vector<std::string>& lines) {
  drawScreenFrame(s);
  int row = 4;
  for (const std::string& line : lines) printAt(s, row++, 1, line);
}

// The fit as the regression report's records, for its residual plot and
// scatterplots: the observations, the coefficients, the predicted values
// and the residuals, each residual standardized by their spread as the
// regression's are.
struct ReportRecords {
  RegressionInput in;
  RegressionResult r;
};

// The data must be the ones the fit was made from, since both are read by the same row index. K
// counts the constant, so B[0] is the constant and B[j + 1] belongs to independentNames[j]. The
// spatial parameter is not carried over: the records hold only the coefficients b.
ReportRecords reportRecords(const SpatialRegressionAnalysis& a, const SpatialRegressionData& d) {
  ReportRecords out;
  RegressionInput& in = out.in;
  RegressionResult& r = out.r;
  in.K = r.K = a.fit.k;
  r.N = a.fit.n;
  in.dependentName = a.dependent;
  for (std::size_t j = 0; j < a.independents.size() && j < in.independentNames.size(); ++j) {
    in.independentNames[j] = a.independents[j];
  }
  for (std::size_t j = 0; j < a.fit.b.size() && j < r.B.size(); ++j) {
    r.B[j] = static_cast<float>(a.fit.b[j]);
  }
  double sum = 0, squares = 0;
  for (double e : a.fit.residuals) {
    sum += e;
    squares += e * e;
  }
  const double n = a.fit.n;
  // The sample standard deviation about the mean, since residuals from the spatial models need not
  // sum to zero. Rounding can take the difference slightly below zero when the residuals are
  // nearly equal, and the max keeps that out of the square root.
  const double spread = std::sqrt(std::max(0.0, (squares - sum * sum / n) / (n - 1)));
  // With no spread there is nothing to divide by: the flag is cleared and every z10 below is
  // stored as 0.
  r.defined.z10 = spread > 0;
  for (int i = 0; i < a.fit.n; ++i) {
    const auto at = static_cast<std::size_t>(i);
    in.Y.push_back(static_cast<float>(d.y[at]));
    // Zero-filled to the fixed width, so columns the model does not use read as 0.
    std::array<float, MaxCoefficients> row{};
    for (std::size_t j = 0; j < d.X[at].size() && j < row.size(); ++j) {
      row[j] = static_cast<float>(d.X[at][j]);
    }
    in.X.push_back(row);
    r.Yhat.push_back(static_cast<float>(a.fit.predicted[at]));
    r.res.push_back(static_cast<float>(a.fit.residuals[at]));
    // Ten times the standardized residual. Residuals -1, 0 and 1 have squares 2 and n - 1 = 2, so
    // the spread is 1 and the entries are -10, 0 and 10.
    r.z10.push_back(r.defined.z10 ? static_cast<float>(10 * a.fit.residuals[at] / spread) : 0);
  }
  return out;
}

}  // namespace

// Keeps the regions no rule excludes. Position i in y, X, the lists and regions is the same
// region, and regions[i] gives its number in the table; whatever regions held before is cleared.
SpatialRegressionData spatialRegressionData(const VariableTable& table, int dependent,
                                            const std::vector<int>& independents,
                                            const std::vector<ExclusionRule>& rules,
                                            const NeighbourLists& lists, Standardisation kind,
                                            std::vector<int>& regions) {
  SpatialRegressionData d;
  d.standardisation = kind;
  // Indexed by the table's region number, from 1; 0 marks an excluded region. If region 2 of 4 is
  // excluded, the entries for 1 to 4 are 1, 0, 2, 3.
  std::vector<int> newNumber(static_cast<std::size_t>(table.regionCount) + 1, 0);
  regions.clear();
  for (int r = 1; r <= table.regionCount; ++r) {
    // Rule 0 belongs to the dependent variable and rule i + 1 to independent i. A variable without
    // a rule excludes nothing.
    bool excluded = !rules.empty() && rules[0].excludes(table.value(dependent, r));
    for (std::size_t i = 0; i < independents.size(); ++i) {
      excluded = excluded || (i + 1 < rules.size() && rules[i + 1].excludes(table.value(independents[i], r)));
    }
    if (excluded) continue;
    regions.push_back(r);
    newNumber[static_cast<std::size_t>(r)] = static_cast<int>(regions.size());
    d.y.push_back(table.value(dependent, r));
    std::vector<double> row{1.0};
    for (int v : independents) row.push_back(table.value(v, r));
    d.X.push_back(row);
  }
  d.lists.lists.resize(regions.size());
  // A second pass, because a neighbour may have a higher number that is assigned only once the
  // first loop is done. Lists are stored from index 0 but their entries count from 1. In the
  // example above, a list of 2 and 3 for region 4 becomes lists[2] = {2}. A region whose
  // neighbours are all excluded stays, with an empty list.
  for (std::size_t i = 0; i < regions.size(); ++i) {
    for (int j : lists.of(regions[i])) {
      if (j >= 1 && j <= table.regionCount && newNumber[static_cast<std::size_t>(j)] > 0) {
        d.lists.lists[i].push_back(newNumber[static_cast<std::size_t>(j)]);
      }
    }
  }
  return d;
}

void runSpatialRegressionDialogue(Session& s) {
  s.state.sectionLabel = "3.4";
  s.state.sectionTitle = "SPATIAL REGRESSION";
  showIntroduction(s);
  drawScreenFrame(s);
  locate(s, 4, 1);
  const VariableTable table = readVariableFile(s);
  const std::optional<RegressionSelection> sel = chooseRegressionVariables(s, table);
  if (!sel) return;
  // One rule for the dependent variable and one for each independent, in the order
  // spatialRegressionData reads them.
  std::vector<ExclusionRule> rules(sel->independents.size() + 1);
  std::string other;
  while (askYesOnly(s, "Do you want to exclude " + other +
                           "values from any of the variables -- Y/N?")) {
    runExclusionPass(s, table, *sel, rules);
    showSelection(s, table, *sel);
    other = "other ";
  }
  s.state.sectionTitle = "SPATIAL REGRESSION";
  const std::string name = table.names[static_cast<std::size_t>(sel->dependent - 1)];
  // The engine's own checks first: a singular X'X and too few regions
  // get the regression's screens.
  const RegressionInput input =
      assembleObservations(table, sel->dependent, sel->independents, rules);
  // Run for its status alone; the coefficients reported later come from the spatial analysis.
  const RegressionResult check = computeRegression(input);
  if (check.status == RegressionStatus::Singular) {
    showSingularMatrixScreen(s, input);
    return;
  }
  if (check.status == RegressionStatus::TooFewObservations) {
    showTooFewObservationsScreen(s, input);
    return;
  }
  std::optional<ChosenWeights> weights = chooseWeights(s, table.regionCount, name);
  if (!weights) return;
  SpatialRegressionAnalysis a;
  a.fit.model = chooseModel(s, name);
  // OLS takes the lists as they are. For the other two models, declining to symmetrise ends the
  // dialogue, as the likelihood fit rejects asymmetric lists.
  if (a.fit.model != SpatialModel::Ols && !weights->lists.symmetric()) {
    beepAndClearBottomLine(s);
    if (!askYesOnly(s, "The model needs symmetric neighbour lists.  Symmetrise them -- Y/N? ")) {
      return;
    }
    weights->lists = weights->lists.symmetrised();
    weights->file += " symmetrised";
  }
  a.dependent = name;
  for (int v : sel->independents) a.independents.push_back(table.names[static_cast<std::size_t>(v - 1)]);
  // The weights are moved out here, so from now on they are read through a.
  a.weights = std::move(*weights);
  const SpatialRegressionData data =
      spatialRegressionData(table, sel->dependent, sel->independents, rules, a.weights.lists,
                            a.weights.standardisation, a.regions);
  beepAndClearBottomLine(s);
  print(s, "Calculating the spatial regression . . .");
  try {
    // The analysis is moved in and replaced by the result. After an exception a may be left
    // emptied, so the handler returns without reading it.
    a = analyseSpatialRegression(std::move(a), data);
  } catch (const SpatialInputError& e) {
    sayAndWait(s, e.what());
    return;
  }
  s.state.sectionTitle = "SPATIAL REGRESSION OF " + name;
  // Built once, before the loop, since repeating the reports does not change the fit.
  const ReportRecords records = reportRecords(a, data);
  for (;;) {
    showLines(s, modelReportLines(a));
    askPrintScreen(s);
    if (a.fit.model == SpatialModel::Ols) {
      showLines(s, diagnosticsReportLines(a));
      askPrintScreen(s);
    }
    if (askYesOnly(s, "Do you want a plot of the (standardized) residuals -- Y/N?")) {
      showResidualPlot(s, records.in, records.r);
    }
    if (!askYesOnly(s, "Do you want a scatterplot of the results -- Y/N? ")) return;
    // The lag model's predicted values depend on the neighbours' X too, so
    // they lie on no line of one variable.
    showScatterplots(s, records.in, records.r,
                     ScatterplotChoices{true, a.fit.model != SpatialModel::Lag});
    if (!askYesOnly(s, "Do you want to see the statistical data again -- Y/N? ")) return;
  }
}

}  // namespace kora
