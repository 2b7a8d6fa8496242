// The analysis menu and the regression dialogue, driven like a user: the
// variable choice, the confirmation, the exclusion passes, and the screens
// that end an analysis without a report.
#include <gtest/gtest.h>

#include "tests/regression/regression_fixtures.h"

namespace kora::test {
namespace {

// Six regions: A is the dependent of most cases, B, C and F vary, D is
// constant, E equals B.
const std::string SixRegions =
    variableFile({"A", "B", "C", "D", "E", "F"},
                 {numbers({24.9, 25, 30, 40, 40.1, 50}), numbers({1, 2, 3, 5, 4, 7}),
                  numbers({2.6, 3, 1, 2, 9, 4}), numbers({4, 4, 4, 4, 4, 4}),
                  numbers({1, 2, 3, 5, 4, 7}), numbers({5, 1, 4, 2, 8, 3})});

std::string casesLine(const Harness& h) {
  for (int r = 4; r <= 24; ++r) {
    std::string row = h.row(r);
    if (row.rfind("  Number of Cases =", 0) == 0) {
      row.resize(row.find("Durbin"));
      return row.substr(0, row.find_last_not_of(' ') + 1);
    }
  }
  return "no results screen:\n" + h.screenText();
}

void expectAnalysisMenu(const Harness& h) {
  ASSERT_EQ(h.row(1).substr(0, 43), "3.0       LINEAR REGRESSION & GRAVITY MODEL")
      << h.screenText();
  EXPECT_EQ(h.row(5), "          1  Linear Regression");
  EXPECT_EQ(h.row(6), "");
  EXPECT_EQ(h.row(7), "          2  Gravity Model");
  EXPECT_EQ(h.row(25), "Choose desired option (RETURN for Main Menu):");
}

TEST(AnalysisMenu, ColoursPrefixOnDemandAndReturn) {
  RegressionRun run(SixRegions);
  Harness& h = run.h;
  h.keys("3");
  expectAnalysisMenu(h);
  EXPECT_EQ(h.machine().screen.foreground(), 15);
  EXPECT_EQ(h.machine().screen.background(), 5);
  EXPECT_EQ(h.machine().screen.border(), 5);
  h.keys("0");  // asks again
  h.keys("9");
  expectAnalysisMenu(h);
  // The first option asks for the drive and stem...
  h.keys("1");
  EXPECT_EQ(h.row(25), "Enter the drive where your data files are located:");
  h.keys("A");
  h.line("MAP");
  EXPECT_EQ(h.row(5), "This program performs a multi-variate linear regression on data");
  h.keys(" ");
  h.line("");  // RETURN at the dependent variable: back to the menu
  expectAnalysisMenu(h);
  // ...the next one does not.
  h.keys("1");
  EXPECT_EQ(h.row(5), "This program performs a multi-variate linear regression on data");
  h.keys(" ");
  h.line("0");
  h.keys("\n");
  EXPECT_EQ(h.row(1).substr(0, 25), "          VELDMARK (KORA)") << h.screenText();
}

TEST(AnalysisMenu, MonochromeDisplayKeepsItsColours) {
  RegressionRun run(SixRegions, /*mono=*/true);
  run.h.keys("3");
  expectAnalysisMenu(run.h);
  EXPECT_EQ(run.h.machine().screen.foreground(), 7);
  EXPECT_EQ(run.h.machine().screen.background(), 0);
}

TEST(AnalysisMenu, ReachedFromTheMainMenuOfTheWiredProgram) {
  Harness h;
  h.startAtMainMenu();
  h.keys("3");
  expectAnalysisMenu(h);
}

TEST(RegressionDialogue, VariableListInThreeColumnsOfSixteen) {
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> columns;
  for (int v = 1; v <= 48; ++v) {
    names.push_back("VARIABLE NAME NO " + std::to_string(v));
    columns.push_back({std::to_string(v)});
  }
  RegressionRun run(variableFile(names, columns));
  Harness& h = run.h;
  run.enterRegression();
  EXPECT_EQ(h.row(4), "Here is a list of variables in data file:  A:MAP.VAR")
      << h.screenText();
  EXPECT_EQ(h.row(5), "");
  // Names are cut to 18 characters; numbers right-aligned in two.
  EXPECT_EQ(
      h.row(6),
      "     1  VARIABLE NAME NO 1   17  VARIABLE NAME NO 1   33  VARIABLE NAME NO 3");
  EXPECT_EQ(h.row(14).substr(0, 26), "     9  VARIABLE NAME NO 9");
  EXPECT_EQ(h.row(21).substr(54), "48  VARIABLE NAME NO 4");
  EXPECT_EQ(h.row(22), "");
  EXPECT_EQ(h.row(23), "Enter a number for the dependent variable (RETURN to quit): ?");
}

TEST(RegressionDialogue, NumbersOutsideTheListAreAskedAgain) {
  RegressionRun run(SixRegions);
  Harness& h = run.h;
  run.enterRegression();
  // Dependent: above NV, below 1, a fraction: beep and the prompt again.
  for (const char* typed : {"7", "-1", "1.5"}) {
    const int beeps = h.beeps();
    h.line(typed);
    EXPECT_GT(h.beeps(), beeps) << typed;
    EXPECT_EQ(h.row(23), "Enter a number for the dependent variable (RETURN to quit): ?")
        << typed;
  }
  h.line("1");
  EXPECT_EQ(h.row(25), "How many independent variables do you want (max 4)");
  h.keys("05{F1}");  // asks again
  h.keys("2");
  EXPECT_EQ(h.row(25), "Enter a number for independent variable # 1 : ?");
  // The dependent variable itself and numbers above NV beep twice (a tone
  // of their own and the prompt's).
  for (const char* typed : {"1", "7", "2.5"}) {
    const int beeps = h.beeps();
    h.line(typed);
    EXPECT_EQ(h.beeps(), beeps + 2) << typed;
    EXPECT_EQ(h.row(25), "Enter a number for independent variable # 1 : ?") << typed;
  }
  h.line("3");
  EXPECT_EQ(h.row(25), "Enter a number for independent variable # 2 : ?");
  h.line("");  // RETURN: the dialogue is given up
  expectAnalysisMenu(h);
}

TEST(RegressionDialogue, ConfirmationScreenAndChoosingAgain) {
  RegressionRun run(SixRegions);
  Harness& h = run.h;
  run.enterRegression();
  run.chooseVariables(1, {2, 3});
  ASSERT_EQ(h.row(1).substr(0, 27), "3.1       LINEAR REGRESSION") << h.screenText();
  EXPECT_EQ(h.row(5), "The dependent ('Y') variable or the variable-to-be-explained is:");
  EXPECT_EQ(h.row(7), "                    Var # 1 :  A");
  EXPECT_EQ(h.row(9), "The independent ('X') or explanatory variable(s) is/are:");
  EXPECT_EQ(h.row(11), "                    Var # 2 :  B");
  EXPECT_EQ(h.row(12), "                    Var # 3 :  C");
  EXPECT_EQ(h.row(25), "Are these variables correct as entered -- Y/N?");
  h.keys("n");  // the list again, the table still loaded
  EXPECT_EQ(h.row(4), "Here is a list of variables in data file:  A:MAP.VAR");
  EXPECT_EQ(h.row(23), "Enter a number for the dependent variable (RETURN to quit): ?");
  run.chooseVariables(1, {2});
  EXPECT_EQ(h.row(11), "                    Var # 2 :  B");
  EXPECT_EQ(h.row(12), "");
  h.keys("x");  // any other key goes on
  EXPECT_EQ(h.row(25), "Do you want to exclude values from any of the variables -- Y/N?");
  h.keys("N");
  EXPECT_EQ(casesLine(h), "  Number of Cases = 6");
}

// The dependent A is 24.9, 25, 30, 40, 40.1, 50 over the six regions.
TEST(RegressionDialogue, RangeExclusionTakesBothEnds) {
  RegressionRun run(SixRegions);
  Harness& h = run.h;
  run.enterRegression();
  run.chooseVariables(1, {2});
  h.keys("Y");
  h.keys("y");
  EXPECT_EQ(
      h.row(25),
      "Press <D> to exclude from dependent, <I> to exclude from independent variable.");
  h.keys("xD");
  ASSERT_EQ(h.row(1).substr(0, 38), "3.1       EXCLUDING DATA FROM ANALYSIS")
      << h.screenText();
  EXPECT_EQ(h.row(5), "Excluding from variable A:");
  EXPECT_EQ(h.row(8), "     1  Exclude a range of values (e.g. 25 to 40)");
  EXPECT_EQ(h.row(9), "     2  Exclude single values (e.g.: 0 or 99)");
  EXPECT_EQ(h.row(10), "     3  No exclusion(s)");
  EXPECT_EQ(h.row(25), "Choose desired option:");
  h.keys("41");
  EXPECT_EQ(h.row(3), "Enter the starting value of the excluded range: ?");
  h.line("25");
  h.keys("39.6");  // rounded to 40
  EXPECT_EQ(h.row(4), "Enter the ending value of the excluded range: ? 39.6");
  h.keys("\n");
  // The confirmation screen keeps the new title; the question has "other ".
  EXPECT_EQ(h.row(1).substr(0, 38), "3.1       EXCLUDING DATA FROM ANALYSIS");
  EXPECT_EQ(h.row(7), "                    Var # 1 :  A");
  EXPECT_EQ(h.row(25),
            "Do you want to exclude other values from any of the variables -- Y/N?");
  h.keys("N");
  // 24.9, 40.1 and 50 remain.
  EXPECT_EQ(casesLine(h), "  Number of Cases = 3");
  EXPECT_EQ(h.row(1).substr(0, 25), "3.1       REGRESSION OF A");
  h.keys("N");  // print
  h.keys("Y");  // residuals
  EXPECT_EQ(h.row(8).substr(0, 14), " 1  249.00E-01") << h.screenText();
  EXPECT_EQ(h.row(9).substr(0, 14), " 2  401.00E-01");
  EXPECT_EQ(h.row(10).substr(0, 14), " 3  500.00E-01");
}

// DEMOSET's RETAIL FLOORSPACE runs up to 41500 (ward 4); only that ward
// lies in 30000 to 50000, and with 41500 listed alone only it is left out.
TEST(RegressionDialogue, ExclusionsTakeDataValuesBeyondSixteenBits) {
  for (const bool range : {true, false}) {
    SCOPED_TRACE(range ? "range" : "single value");
    RegressionRun run(demosetVariables());
    Harness& h = run.h;
    run.enterRegression();
    run.chooseVariables(7, {1});
    h.keys("YyD");
    if (range) {
      h.keys("1");
      h.line("30000");
      h.line("50000");
    } else {
      h.keys("2");
      h.line("1");
      h.line("41500");
    }
    EXPECT_EQ(h.row(25),
              "Do you want to exclude other values from any of the variables -- Y/N?")
        << h.screenText();
    h.keys("N");
    EXPECT_EQ(casesLine(h), "  Number of Cases = 11");
  }
}

TEST(RegressionDialogue, SingleValuesAreWholeNumbersComparedExactly) {
  RegressionRun run(SixRegions);
  Harness& h = run.h;
  run.enterRegression();
  run.chooseVariables(1, {3, 2});  // C is 2.6, 3, 1, 2, 9, 4
  h.keys("Y");
  h.keys("Y");
  h.keys("I");
  EXPECT_EQ(h.row(5), "Excluding from variable C:");
  h.keys("2");
  EXPECT_EQ(h.row(3), "Enter the number of single values to exclude (max 10): ?");
  // A count outside 1..10 is asked again on the same row.
  h.line("11");
  EXPECT_EQ(h.row(3), "Enter the number of single values to exclude (max 10): ?");
  EXPECT_EQ(h.row(4), "");
  h.line("0");
  h.line("1");
  EXPECT_EQ(h.row(4), "Enter value 1 to be excluded: ?");
  h.line("2.6");  // stored as 3
  EXPECT_EQ(h.row(5), "Excluding from variable B:");
  h.keys("3");
  // The second pass asks with "other " and without the confirmation.
  EXPECT_EQ(h.row(1).substr(0, 38), "3.1       EXCLUDING DATA FROM ANALYSIS");
  EXPECT_EQ(h.row(25),
            "Do you want to exclude other values from any of the variables -- Y/N?");
  h.keys("N");
  // Only the region with C exactly 3 is left out; 2.6 stays.
  EXPECT_EQ(casesLine(h), "  Number of Cases = 5");
}

TEST(RegressionDialogue, ExclusionOnTheThirdIndependentRemovesTheRegion) {
  RegressionRun run(SixRegions);
  Harness& h = run.h;
  run.enterRegression();
  run.chooseVariables(1, {2, 3, 6});  // F is 5, 1, 4, 2, 8, 3
  h.keys("Y");
  h.keys("Y");
  h.keys("i");
  EXPECT_EQ(h.row(5), "Excluding from variable B:");
  h.keys("3");
  EXPECT_EQ(h.row(5), "Excluding from variable C:");
  h.keys("3");
  EXPECT_EQ(h.row(5), "Excluding from variable F:");
  h.keys("2");
  h.line("1");
  h.line("4");  // region 3
  // A second pass where option 3 keeps the rule F received.
  h.keys("Y");
  h.keys("I");
  h.keys("333");
  EXPECT_EQ(h.row(25),
            "Do you want to exclude other values from any of the variables -- Y/N?");
  h.keys("N");
  EXPECT_EQ(casesLine(h), "  Number of Cases = 5");
  h.keys("N");
  h.keys("Y");
  // The observed values are A without region 3's 30.
  const char* observed[] = {"249.00E-01", "250.00E-01", "400.00E-01", "401.00E-01",
                            "500.00E-01"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(h.row(8 + i).substr(4, 10), observed[i]) << h.screenText();
  }
  EXPECT_EQ(h.row(13), "");
}

TEST(RegressionDialogue, SingularMatrixScreen) {
  struct {
    const char* what;
    std::vector<int> independents;
    const char* lines[3];
  } const cases[] = {
      {"identical variables",
       {2, 5},
       {"                    Var # 2 :  B", "                    Var # 5 :  E", ""}},
      {"a constant variable",
       {3, 4, 2},
       {"                    Var # 3 :  C", "                    Var # 4 :  D",
        "                    Var # 2 :  B"}},
  };
  for (const auto& c : cases) {
    RegressionRun run(SixRegions);
    Harness& h = run.h;
    run.enterRegression();
    run.chooseVariables(1, c.independents);
    h.keys("Y");
    h.keys("N");
    ASSERT_EQ(h.row(1).substr(0, 25), "3.1       REGRESSION OF A")
        << c.what << h.screenText();
    EXPECT_EQ(h.row(5), "The computer is unable to calculate the inverse matrix of the");
    EXPECT_EQ(h.row(6), "variables you have selected.");
    EXPECT_EQ(h.row(7), "");
    EXPECT_EQ(h.row(8), "The most likely cause of this problem is the existence of a");
    EXPECT_EQ(h.row(9), "high correlation between two (or more) of the selected");
    EXPECT_EQ(h.row(10), "independent variables:");
    EXPECT_EQ(h.row(11), "");
    const int n = static_cast<int>(c.independents.size());
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(h.row(12 + i), c.lines[i]) << c.what;
    }
    EXPECT_EQ(h.row(12 + n), "");
    EXPECT_EQ(h.row(13 + n),
              "Examine your selection and delete or replace any variable(s)");
    EXPECT_EQ(h.row(14 + n), "that may be redundant.");
    EXPECT_EQ(h.row(25), "Press any key to proceed.");
    h.keys(" ");
    expectAnalysisMenu(h);
  }
}

TEST(RegressionDialogue, DegenerateDataGetAScreenInsteadOfAReport) {
  // Too few observations after the exclusions, and a dependent variable
  // that does not vary: a screen, a key, the menu.
  {
    RegressionRun run(SixRegions);
    Harness& h = run.h;
    run.enterRegression();
    run.chooseVariables(1, {2, 3});
    h.keys("Y");
    h.keys("Y");
    h.keys("D");
    h.keys("1");
    h.line("0");
    h.line("45");  // only region 6 is left
    h.keys("N");
    EXPECT_EQ(h.row(5), "The computer is unable to calculate the regression: there are")
        << h.screenText();
    EXPECT_EQ(h.row(6), "fewer observations than coefficients to estimate.");
    EXPECT_EQ(h.row(8), "                    Observations: 1");
    EXPECT_EQ(h.row(9), "                    Coefficients: 3");
    EXPECT_EQ(h.row(25), "Press any key to proceed.");
    h.keys(" ");
    expectAnalysisMenu(h);
  }
  {
    RegressionRun run(SixRegions);
    Harness& h = run.h;
    run.enterRegression();
    run.chooseVariables(4, {2});
    h.keys("Y");
    h.keys("N");
    EXPECT_EQ(h.row(5), "The dependent variable has the same value in every observation:")
        << h.screenText();
    EXPECT_EQ(h.row(7), "                    D");
    h.keys(" ");
    expectAnalysisMenu(h);
  }
}

TEST(RegressionDialogue, AMissingVariableFileIsReportedAndTheStemAskedAgain) {
  RegressionRun run;  // no MAP.VAR
  Harness& h = run.h;
  h.keys("3");
  h.keys("1");
  h.keys("A");
  h.line("MAP");
  h.keys(" ");
  ASSERT_FALSE(h.ended()) << h.screenText();
  EXPECT_EQ(h.row(25), "Specified file(s) not found on drive A:.  Press any key.");
  h.keys(" ");
  EXPECT_EQ(h.session().state.dataFilePrefix, "");
  h.keys("3");
  h.keys("1");
  EXPECT_EQ(h.row(25), "Enter the drive where your data files are located:");
}

}  // namespace
}  // namespace kora::test
