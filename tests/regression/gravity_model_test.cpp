// The gravity model dialogue: the variable, the interaction file and the
// dependent choice, the observations from the region pairs, and its files'
// errors.
#include <gtest/gtest.h>

#include "tests/regression/regression_fixtures.h"

namespace kora::test {
namespace {

// Four regions with centroids (0,0), (3,0), (0,4) and (6,8).
const std::string Variables =
    variableFile({"AREA", "POP"}, {numbers({1, 2, 3, 4}), numbers({100, 200, 300, 400})});
const std::string Centroids =
    " 4 \r\n 1            0             0 \r\n 2            3             0 \r\n"
    " 3            0             4 \r\n 4            6             8 \r\n";
// (1,1), (2,1), (2,2), (3,1), (3,2), (3,3), (4,1), (4,2), (4,3), (4,4).
std::string interactions(const char* i42 = "8") {
  return std::string(" 1 \r\n 50 \r\n 1 \r\n 40 \r\n 30 \r\n 1 \r\n 5 \r\n ") + i42 +
         " \r\n 12 \r\n 1 \r\n";
}

struct GravityRun : RegressionRun {
  explicit GravityRun(const std::string& ic = interactions(), bool centroids = true)
      : RegressionRun(Variables) {
    if (centroids) {
      h.writeFile("MAP.PTC", Centroids);
    }
    if (!ic.empty()) {
      h.writeFile("MAP.IC1", ic);
    }
  }
  // The variable POP, interaction file 1 and the dependent key.
  void choose(const char* dependent) {
    enterGravity();
    h.line("2");
    h.keys("1");
    h.keys(dependent);
  }
};

TEST(GravityModel, IntroductionListsAndQuestions) {
  GravityRun run;
  Harness& h = run.h;
  h.keys("3");
  h.keys("2");
  h.keys("A");
  h.line("MAP");
  ASSERT_EQ(h.row(1).substr(0, 23), "3.2       GRAVITY MODEL") << h.screenText();
  EXPECT_EQ(h.row(5), "This program examines the relationship between distance");
  EXPECT_EQ(h.row(10), "          Iij = f ( ViVj / Dij )");
  EXPECT_EQ(h.row(17), "          log ( Iij / ViVj ) = log k - b log Dij");
  EXPECT_EQ(h.row(23), "distances from data in the regional centroids file.");
  EXPECT_EQ(h.row(25), "Press any key to proceed.");
  h.keys(" ");
  EXPECT_EQ(h.row(5),
            "Once you have selected the variable you want to test (i.e. the thing");
  EXPECT_EQ(h.row(20), "model.");
  h.keys(" ");
  EXPECT_EQ(h.row(4), "Here is a list of variables in data file:  A:MAP.VAR");
  EXPECT_EQ(h.row(7), "     2  POP");
  EXPECT_EQ(h.row(23), "Enter a number for the variable to be modelled (0 to quit). ?");
  const int beeps = h.beeps();
  h.line("3");  // above NV: a beep and the prompt again
  EXPECT_EQ(h.beeps(), beeps + 1);
  EXPECT_EQ(h.row(23), "Enter a number for the variable to be modelled (0 to quit). ?");
  h.line("1.6");  // rounded to 2
  EXPECT_EQ(h.row(5),
            "The interaction and distance data will be calculated by the computer");
  EXPECT_EQ(h.row(8), "is a list of the available interaction files:");
  EXPECT_EQ(h.row(9), "");
  EXPECT_EQ(h.row(10), "");
  EXPECT_EQ(h.row(11), "MAP     .IC1");
  EXPECT_NE(h.row(12).find("Bytes free"), std::string::npos) << h.screenText();
  EXPECT_EQ(
      h.row(25),
      "Press the last character of the filename extension you want.  (ESC to go back)");
  h.keys("1");
  EXPECT_EQ(h.row(25), "Select Gravity (G) or Distance (D) as your dependent variable.");
  h.keys("x");  // asks again
  EXPECT_EQ(h.row(25), "Select Gravity (G) or Distance (D) as your dependent variable.");
  h.keys("g");
  // The report title and one independent variable.
  EXPECT_EQ(h.row(1).substr(0, 49), "3.2       POP GRAVITY MODEL (DV = Log(n) Gravity)")
      << h.screenText();
  EXPECT_EQ(h.row(5).substr(0, 20), "Log(n) Gravity      ");
  EXPECT_EQ(h.row(6).substr(0, 20), "Log(n) Distance     ");
  EXPECT_EQ(h.row(7), "");
  EXPECT_EQ(h.row(10).substr(0, 42), "  Correlations      Log(n) Gra  Log(n) Dis");
  EXPECT_EQ(h.row(18).substr(0, 22), "  Number of Cases = 10");
}

TEST(GravityModel, ObservationsInPairOrderForBothDependents) {
  struct {
    const char* key;
    const char* title;
    const char* observed[3];
  } const cases[] = {
      // ln(1 / 100^2), ln(50 / (200 * 100)), ln(1 / 200^2)
      {"G",
       "POP GRAVITY MODEL (DV = Log(n) Gravity)",
       {"-92.10E-01", "-59.91E-01", "-10.60E+00"}},
      // 0 for (1,1), ln 3, 0 for (2,2)
      {"d",
       "POP GRAVITY MODEL (DV = Log(n) Distance)",
       {"  0.00E+00", "109.86E-02", "  0.00E+00"}},
  };
  for (const auto& c : cases) {
    GravityRun run;
    Harness& h = run.h;
    run.choose(c.key);
    ASSERT_EQ(h.row(1).substr(10, std::string(c.title).size()), c.title)
        << h.screenText();
    h.keys("N");
    h.keys("Y");
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(h.row(8 + i).substr(4, 10), c.observed[i]) << c.key << h.screenText();
    }
    EXPECT_EQ(h.row(17).substr(0, 2), "10");
    EXPECT_EQ(h.row(18), "");
    h.keys("N");  // print
    h.keys("Y");  // the scatterplot keeps the report title
    EXPECT_EQ(h.row(1).substr(10),
              std::string(c.title) + std::string(63 - std::string(c.title).size(), ' ') +
                  "KORA/5")
        << h.screenText();
    EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
    h.keys("N");
    EXPECT_EQ(h.row(25), "Do you want to see the statistical data again -- Y/N?");
    h.keys("N");
    EXPECT_EQ(h.row(1).substr(0, 3), "3.0");
  }
}

TEST(GravityModel, PairsWithoutALogarithmAreCountedAndLeftOut) {
  GravityRun run(interactions("0"));
  Harness& h = run.h;
  run.choose("G");
  ASSERT_EQ(h.row(5), "KORA has left 1 of the 10 pairs of regions out of the analysis.")
      << h.screenText();
  EXPECT_EQ(h.row(25), "Press any key to proceed.");
  h.keys(" ");
  EXPECT_EQ(h.row(18).substr(0, 21), "  Number of Cases = 9") << h.screenText();
}

TEST(GravityModel, QuittingAtTheVariableReadsNoOtherFile) {
  GravityRun run("", /*centroids=*/false);
  Harness& h = run.h;
  run.enterGravity();
  h.line("0");
  EXPECT_EQ(h.row(1).substr(0, 3), "3.0") << h.screenText();
  h.keys("2");
  h.keys("  ");
  h.line("");
  EXPECT_EQ(h.row(1).substr(0, 3), "3.0") << h.screenText();
}

TEST(GravityModel, TheCentroidsFileCountIsNotUsed) {
  // The variable table decides the number of regions: a count in the
  // centroids file that disagrees with it (or with its own entries) changes
  // nothing.
  const std::string entries = Centroids.substr(Centroids.find("\r\n") + 2);
  for (const char* count : {" 2 \r\n", " 9 \r\n", "-1 \r\n"}) {
    GravityRun run(interactions(), false);
    Harness& h = run.h;
    h.writeFile("MAP.PTC", count + entries);
    run.choose("G");
    EXPECT_EQ(h.row(18).substr(0, 22), "  Number of Cases = 10")
        << count << h.screenText();
  }
}

TEST(GravityModel, MissingOrShortFilesAreReportedAndTheRunGoesOn) {
  const char* notFound = "Specified file(s) not found on drive A:.  Press any key.";
  const char* tooShort = "File has insufficient data.  Press any key.";
  struct {
    const char* what;
    std::string interactions;
    bool centroids;
    std::string centroidsText;
    const char* message;
  } const cases[] = {
      {"no centroids file", interactions(), false, "", notFound},
      {"no interaction file", "", true, Centroids, notFound},
      {"three centroids for four regions", interactions(), true,
       " 3 \r\n 1 0 0 \r\n 2 3 0 \r\n 3 0 4 \r\n", tooShort},
      {"nine interactions",
       " 1 \r\n 50 \r\n 1 \r\n 40 \r\n 30 \r\n 1 \r\n 5 \r\n 8 \r\n 12 \r\n", true,
       Centroids, tooShort},
  };
  for (const auto& c : cases) {
    GravityRun run(c.interactions, false);
    Harness& h = run.h;
    if (c.centroids) {
      h.writeFile("MAP.PTC", c.centroidsText);
    }
    if (c.interactions.empty()) {
      // No interaction file at all: said before the file's key is asked.
      run.enterGravity();
      h.line("2");
    } else {
      run.choose("G");
    }
    ASSERT_FALSE(h.ended()) << c.what << h.screenText();
    EXPECT_EQ(h.row(25), c.message) << c.what;
    h.keys(" ");
    // No menu of its own to go back to: the stem is asked again next time.
    EXPECT_EQ(h.session().state.dataFilePrefix, "") << c.what;
    EXPECT_EQ(h.row(25), "Choose desired option:") << c.what;
  }
}

}  // namespace
}  // namespace kora::test
