// Option 4 of the analysis menu and `kora regress`, on the Columbus map and a generated grid.
#include <gtest/gtest.h>

#include "autocorrelation/weights_file.h"
#include "interchange/spatial_commands.h"
#include "tests/autocorrelation/generated_maps.h"
#include "tests/interchange/interchange_fixtures.h"
#include "variables/variable_file.h"

namespace kora::test {
namespace {

// Columbus imported as A:MAP, the program at the analysis menu, then
// option 4 up to the weights screen for CRIME on INC and HOVAL (or the
// independent variables given).
struct ColumbusRun {
  Harness h;
  explicit ColumbusRun(const std::vector<std::string>& independents = {"8", "7"}) {
    const CommandRun run =
        runCommand(true, {Columbus, "A:MAP", "--drive", "A=" + h.dir().string(), "--plane"});
    EXPECT_EQ(run.status, 0) << run.complaint;
    h.startAtMainMenu();
    h.keys("3");
    h.keys("4");
    h.keys("A");
    h.line("MAP");
    h.keys(" ");
    h.line("9");  // CRIME
    h.keys(std::to_string(independents.size()));
    for (const auto& v : independents) h.line(v);
    h.keys("Y");
    h.keys("N");  // no exclusions
  }
  std::string rowStarting(const std::string& text) const {
    for (int r = 1; r <= 25; ++r) {
      if (h.row(r).starts_with(text)) return h.row(r);
    }
    return "no row " + text + " in\n" + h.screenText();
  }
};

TEST(SpatialRegressionDialogue, TheLagModelOfCrime) {
  ColumbusRun run;
  Harness& h = run.h;
  EXPECT_EQ(h.row(5), "Spatial weights for CRIME:");
  h.keys("2");  // queen
  h.keys("n");
  h.keys("n");
  EXPECT_EQ(h.row(8), "     2  Spatial lag model");
  h.keys("2");
  ASSERT_EQ(h.row(1).substr(0, 37), "3.4       SPATIAL REGRESSION OF CRIME") << h.screenText();
  EXPECT_EQ(run.rowStarting("  W CRIME (rho)"),
            "  W CRIME (rho)          0.423325      0.119510     3.5422   0.0004");
  EXPECT_EQ(run.rowStarting("  CONSTANT").substr(0, 33), "  CONSTANT              45.603249");
  EXPECT_EQ(run.rowStarting("  INC").substr(0, 33), "  INC                   -1.048728");
  EXPECT_EQ(run.rowStarting("  HOVAL").substr(0, 33), "  HOVAL                 -0.266335");
  EXPECT_EQ(run.rowStarting("  Feasible range"), "  Feasible range of rho: -1.534540 to 1.000000");
  h.keys("n");
  h.keys("y");  // the residual plot of the regression report
  EXPECT_EQ(h.row(4).substr(10), "Plot of Standardized Residuals");
}

TEST(SpatialRegressionDialogue, OlsDiagnosticsPage) {
  ColumbusRun run;
  Harness& h = run.h;
  h.keys("2");
  h.keys("n");
  h.keys("n");
  h.keys("1");  // OLS with diagnostics
  EXPECT_EQ(run.rowStarting("  CONSTANT").substr(0, 33), "  CONSTANT              68.618961");
  h.keys("n");
  EXPECT_EQ(run.rowStarting("  Moran's I of the residuals"),
            "  Moran's I of the residuals              0.2221       0.0045");
  EXPECT_EQ(run.rowStarting("  Lagrange multiplier (lag)"),
            "  Lagrange multiplier (lag)      1        8.8980       0.0029");
  EXPECT_EQ(run.rowStarting("  Lagrange multiplier (SARMA)"),
            "  Lagrange multiplier (SARMA)    2        8.9419       0.0114");
}

TEST(SpatialRegressionDialogue, ASingularMatrixGetsTheRegressionsScreen) {
  ColumbusRun run({"8", "8"});
  EXPECT_EQ(run.h.row(5), "The computer is unable to calculate the inverse matrix of the");
  run.h.keys("x");
  EXPECT_EQ(run.h.row(1).substr(0, 13), "3.0       LIN");
}

// The regression report's plots for each model, CRIME on INC. The
// predicted values of the residual table are X b (OLS, error; 64.463 -
// 2.0407 * 19.531 and 56.948 - 1.5466 * 19.531 for region 1) or the
// reduced form (I - rho W)^-1 X b (lag); the scatterplot draws X b as its
// dotted line, which the lag model's predicted values do not follow.
TEST(SpatialRegressionDialogue, ResidualPlotAndScatterplotOfEachModel) {
  struct Case {
    const char* key;
    const char* firstResidualLine;
    bool fittedLine;
  } cases[] = {
      {"1", " 1  157.26E-01 246.07E-01 -7.39E-01", true},
      {"2", " 1  157.26E-01 250.48E-01 -8.11E-01", false},
      {"3", " 1  157.26E-01 267.42E-01 -8.92E-01", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ColumbusRun run({"8"});
    Harness& h = run.h;
    h.keys("2");  // queen, row-standardised, not saved
    h.keys("n");
    h.keys("n");
    h.keys(c.key);
    h.keys("n");
    if (std::string(c.key) == "1") h.keys("n");  // the diagnostics page
    h.keys("y");
    EXPECT_EQ(h.row(4).substr(10), "Plot of Standardized Residuals");
    EXPECT_EQ(h.row(8).substr(0, 35), c.firstResidualLine) << h.screenText();
    for (int page = 0; page < 4; ++page) h.keys("n");  // 49 lines: 16, 16, 16, 1
    EXPECT_EQ(h.row(25), "Do you want a scatterplot of the results -- Y/N?");
    h.keys("y");
    EXPECT_EQ(h.row(1).substr(0, 44), "3.4       SPATIAL REGRESSION OF CRIME ON INC");
    EXPECT_EQ(h.row(5).substr(0, 9), "Dependent");
    EXPECT_EQ(h.row(23).substr(8, 12), "----------+-");
    EXPECT_EQ(h.row(24), "               8.27     12.07     15.87     19.67     23.47     27.27     31.06");
    int dots = 0;
    for (int r = 3; r <= 22; ++r) {
      for (int col = 10; col <= 80; ++col) dots += h.cellChar(r, col) == '.';
    }
    EXPECT_EQ(dots > 0, c.fittedLine) << h.screenText();
    h.keys("n");
    EXPECT_EQ(h.row(25), "Do you want to see the statistical data again -- Y/N?");
  }
}

// A 5 x 5 grid with rook weights, whose row-standardised W has the
// eigenvalue -1 (the lowest end of the feasible range) on the
// checkerboard c = +-1. With YL = 3 + 5c the lag model's residuals, and
// with YE = 3 + 2X + 5c the error model's, are a multiple of (1 + rho) c,
// so the likelihood grows without bound as the parameter goes to -1: its
// maximum lies at the edge, and the report says so under the range.
// (The lambda line with the message beside it ran past column 80.)
TEST(SpatialRegressionDialogue, AMaximumAtTheEdgeIsSaidOnTheReport) {
  struct Case {
    const char* dependent;
    const char* model;
    const char* range;
  } cases[] = {
      {"2", "2", "  Feasible range of rho: -1.000000 to 1.000000"},
      {"3", "3", "  Feasible range of lambda: -1.000000 to 1.000000"},
  };
  VariableTable table;
  table.regionCount = 25;
  std::vector<float> x, lag, error;
  for (int r = 0; r < 25; ++r) {
    const float c = (r / 5 + r % 5) % 2 == 0 ? 1.0f : -1.0f;
    x.push_back(static_cast<float>((r * 7) % 11));
    lag.push_back(3 + 5 * c);
    error.push_back(3 + 2 * x.back() + 5 * c);
  }
  table.addVariable("X", x);
  table.addVariable("YL", lag);
  table.addVariable("YE", error);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    Harness h;
    h.writeFile("EDGE.VAR", variableFileBytes(table));
    h.writeFile("EDGE.WTR", weightsFileBytes(rookContiguity(gridRegions(5, 5))));
    h.startAtMainMenu();
    h.keys("3");
    h.keys("4");
    h.keys("A");
    h.line("EDGE");
    h.keys(" ");
    h.line(c.dependent);
    h.keys("1");
    h.line("1");  // X
    h.keys("Y");
    h.keys("N");
    h.keys("1");  // the weights file
    h.keys("R");
    h.keys("n");  // row-standardised
    h.keys(c.model);
    int row = 1;
    while (row < 25 && !h.row(row).starts_with("  Feasible range")) ++row;
    EXPECT_EQ(h.row(row), c.range) << h.screenText();
    EXPECT_EQ(h.row(row + 1),
              "  MAXIMUM AT THE EDGE OF THE RANGE: the likelihood grows without bound");
    EXPECT_EQ(h.row(row + 2), "  toward it, so no standard errors, likelihood or tests are shown.");
    // The coefficients stand alone: what the information matrix gives at
    // the search's margin is not shown as a standard error or z-value.
    EXPECT_EQ(h.row(11).substr(0, 13), "  CONSTANT   ");
    EXPECT_EQ(h.row(11).size(), 33u) << h.row(11);
    EXPECT_FALSE(h.screenContains("Log likelihood"));
    EXPECT_FALSE(h.screenContains("Likelihood ratio"));
  }
}

TEST(SpatialRegressionCommand, ReportsJsonAndPlainRefusals) {
  TempDir dir;
  ASSERT_EQ(runCommand(true, {Columbus, "A:C", "--drive", "A=" + dir.path().string(), "--plane"}).status, 0);
  auto regress = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "A:C");
    args.push_back("--drive");
    args.push_back("A=" + dir.path().string());
    CommandRun r;
    const CommandOutput out{[&](std::string_view t) { r.said += std::string(t) + "\n"; },
                            [&](std::string_view t) { r.complaint += std::string(t) + "\n"; }};
    r.status = runRegress(args, out);
    return r;
  };
  const CommandRun lag = regress({"CRIME", "INC", "HOVAL", "--lag", "--json"});
  ASSERT_EQ(lag.status, 0) << lag.complaint;
  EXPECT_NE(lag.said.find("\"rho\": {\"value\": 0.4233"), std::string::npos) << lag.said;
  const CommandRun ols = regress({"9", "8", "7"});
  EXPECT_NE(ols.said.find("  CONSTANT              68.618961"), std::string::npos) << ols.said;
  EXPECT_EQ(ols.said.find("Lagrange"), std::string::npos);
  EXPECT_NE(regress({"9", "8", "7", "--weights", "rook"}).said.find("Lagrange multiplier (lag)"),
            std::string::npos);
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"CRIME", "CRIME"}, "CRIME is the dependent variable"},
      {{"CRIME"}, "regress wants STEM, DEPENDENT and one to four INDEPENDENT"},
      {{"CRIME", "1", "2", "3", "4", "5"}, "regress wants STEM, DEPENDENT"},
      {{"CRIME", "INC", "--lag", "--error"}, "give --lag or --error, not both"},
      {{"CRIME", "INC", "--lag", "--weights", "file:Q"}, "C.WTQ: not found"},
      {{"CRIME", "INC", "INC"}, "X'X is singular"},
      {{"CRIME", "INC", "--error", "--weights", "knn:3"}, "C.PTC: not found"},
  };
  for (const Case& c : cases) {
    const CommandRun r = regress(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.complaint.find(c.message), std::string::npos) << r.complaint;
  }
}

}  // namespace
}  // namespace kora::test
