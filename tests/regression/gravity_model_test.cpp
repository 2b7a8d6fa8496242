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
// The first three regions are 3, 4 and 5 apart, which gives logarithms that can be checked by
// hand.
const std::string Centroids =
    " 4 \r\n 1            0             0 \r\n 2            3             0 \r\n"
    " 3            0             4 \r\n 4            6             8 \r\n";
// (1,1), (2,1), (2,2), (3,1), (3,2), (3,3), (4,1), (4,2), (4,3), (4,4).
std::string interactions(const char* i42 = "8") {
  // The parameter is the eighth value, the flow of pair (4,2); "0" makes that pair one without a
  // logarithm.
  return std::string(" 1 \r\n 50 \r\n 1 \r\n 40 \r\n 30 \r\n 1 \r\n 5 \r\n ") + i42 +
         " \r\n 12 \r\n 1 \r\n";
}

// The variable file is always there, while the other two can be left out: an empty `ic` writes no
// MAP.IC1, and `centroids` false writes no MAP.PTC. Tests on missing files use this.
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
    // The variable number is a typed line; the file character and the dependent are single keys.
    // Nothing is checked on the way, so a changed dialogue shows up only in the caller.
    h.line("2");
    h.keys("1");
    h.keys(dependent);
  }
  // The screen saying which pairs the fit leaves out (always some: the
  // pairs of a region with itself), passed with a key.
  void passLeftOutPairs() {
    // Checked before the key is sent, because a space would pass any other screen that waits for a
    // key.
    ASSERT_EQ(h.row(5).substr(0, 14), "KORA has left ") << h.screenText();
    h.keys(" ");
  }
};

TEST(GravityModel, IntroductionListsAndQuestions) {
  GravityRun run;
  Harness& h = run.h;
  // Goes in key by key instead of through enterGravity, so that each introduction screen can be
  // checked.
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
  // Four regions make 4 * 5 / 2 = 10 pairs, counting each region with itself. Leaving out those 4
  // gives the 6 cases of the report.
  EXPECT_EQ(h.row(5), "KORA has left 4 of the 10 pairs of regions out of the analysis.");
  EXPECT_EQ(h.row(7), "The 4 pairs of a region with itself: a region has no distance from");
  EXPECT_EQ(h.row(8), "itself, and the interaction file holds no flow between two regions");
  EXPECT_EQ(h.row(9), "for it.");
  // No second reason follows, as the six remaining pairs all have a positive flow and distance.
  EXPECT_EQ(h.row(10), "");
  EXPECT_EQ(h.row(25), "Press any key to proceed.");
  h.keys(" ");
  // The report title and one independent variable.
  EXPECT_EQ(h.row(1).substr(0, 49), "3.2       POP GRAVITY MODEL (DV = Log(n) Gravity)")
      << h.screenText();
  EXPECT_EQ(h.row(5).substr(0, 20), "Log(n) Gravity      ");
  EXPECT_EQ(h.row(6).substr(0, 20), "Log(n) Distance     ");
  EXPECT_EQ(h.row(7), "");
  EXPECT_EQ(h.row(10).substr(0, 42), "  Correlations      Log(n) Gra  Log(n) Dis");
  EXPECT_EQ(h.row(18).substr(0, 21), "  Number of Cases = 6");
}

TEST(GravityModel, ObservationsInPairOrderForBothDependents) {
  struct {
    const char* key;
    const char* title;
    // The table shows a mantissa and a power of ten: ln(50 / 20000) = -5.991 reads -59.91E-01, and
    // ln 3 = 1.0986 reads 109.86E-02.
    const char* observed[3];
  } const cases[] = {
      // (2,1), (3,1), (3,2): ln(50 / (200 * 100)), ln(40 / (300 * 100)),
      // ln(30 / (300 * 200)); no pair of a region with itself
      {"G",
       "POP GRAVITY MODEL (DV = Log(n) Gravity)",
       {"-59.91E-01", "-66.20E-01", "-76.01E-01"}},
      // ln 3, ln 4, ln 5
      {"d",
       "POP GRAVITY MODEL (DV = Log(n) Distance)",
       {"109.86E-02", "138.63E-02", "160.94E-02"}},
  };
  for (const auto& c : cases) {
    GravityRun run;
    Harness& h = run.h;
    run.choose(c.key);
    run.passLeftOutPairs();
    ASSERT_EQ(h.row(1).substr(10, std::string(c.title).size()), c.title)
        << h.screenText();
    // These two answers lead from the report to the table of observations.
    h.keys("N");
    h.keys("Y");
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(h.row(8 + i).substr(4, 10), c.observed[i]) << c.key << h.screenText();
    }
    // Observations start on row 8, so number 6 on row 13 with an empty row after it shows that
    // just six pairs were kept.
    EXPECT_EQ(h.row(13).substr(0, 2), " 6");
    EXPECT_EQ(h.row(14), "");
    h.keys("N");  // print
    h.keys("Y");  // the scatterplot keeps the report title
    // The title starts at column 11 and is padded to 63 characters, so KORA/5 stands at column 74
    // for either title length.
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
  // A flow of 0 for pair (4,2) has no logarithm, so one more pair drops out: 4 + 1 = 5 of 10, and
  // 5 cases remain.
  GravityRun run(interactions("0"));
  Harness& h = run.h;
  run.choose("G");
  ASSERT_EQ(h.row(5), "KORA has left 5 of the 10 pairs of regions out of the analysis.")
      << h.screenText();
  EXPECT_EQ(h.row(7), "The 4 pairs of a region with itself: a region has no distance from");
  EXPECT_EQ(h.row(11), "The 1 pair without a logarithm: the model needs");
  EXPECT_EQ(h.row(15), "zero or negative, or for two regions with the same centroid.");
  EXPECT_EQ(h.row(25), "Press any key to proceed.");
  h.keys(" ");
  EXPECT_EQ(h.row(18).substr(0, 21), "  Number of Cases = 5") << h.screenText();
}

TEST(GravityModel, QuittingAtTheVariableReadsNoOtherFile) {
  // With neither file on disk, an attempt to read one would bring a file error instead of the 3.0
  // menu.
  GravityRun run("", /*centroids=*/false);
  Harness& h = run.h;
  run.enterGravity();
  h.line("0");
  EXPECT_EQ(h.row(1).substr(0, 3), "3.0") << h.screenText();
  // On the second visit the drive and stem are already known and not asked. Two spaces pass the
  // introduction screens, and an empty line quits like 0.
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
  // One count below the four regions, one above and one negative; the entries after it stay the
  // same.
  for (const char* count : {" 2 \r\n", " 9 \r\n", "-1 \r\n"}) {
    GravityRun run(interactions(), false);
    Harness& h = run.h;
    h.writeFile("MAP.PTC", count + entries);
    run.choose("G");
    run.passLeftOutPairs();
    // Six cases need all four centroids: had the count 2 been followed, regions 3 and 4 would have
    // had none.
    EXPECT_EQ(h.row(18).substr(0, 21), "  Number of Cases = 6")
        << count << h.screenText();
  }
}

TEST(GravityModel, MissingOrShortFilesAreReportedAndTheRunGoesOn) {
  const char* notFound = "Specified file(s) not found on drive A:.  Press any key.";
  const char* tooShort = "File has insufficient data.  Press any key.";
  struct {
    const char* what;
    // Empty means that no interaction file is written.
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
    // The constructor never writes the centroids here, so that each case can supply its own text
    // or none.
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
      // The error has to come after the dependent key. Raised earlier, its message would be passed
      // by the next key that choose sends and would not be on row 25 below.
      run.choose("G");
    }
    // Stops the case if the error ended the program, since the keys and checks below need it
    // running.
    ASSERT_FALSE(h.ended()) << c.what << h.screenText();
    EXPECT_EQ(h.row(25), c.message) << c.what;
    h.keys(" ");
    // No menu of its own to go back to: the stem is asked again next time.
    EXPECT_EQ(h.session().state.dataFilePrefix, "") << c.what;
    EXPECT_EQ(h.row(25), "Choose desired option:") << c.what;
  }
}

TEST(GravityModel, DemosetPopulationWithoutThePairsOfAWardWithItself) {
  // The 12 wards give 78 pairs; the 66 of two different wards make the fit.
  RegressionRun run;
  Harness& h = run.h;
  for (const char* ext : {"VAR", "PTC", "IC1"}) {
    // The data set is copied under the stem MAP, the one the dialogue is given.
    h.writeFile(std::string("MAP.") + ext, demosetData(std::string("DEMOSET.") + ext));
  }
  run.enterGravity();
  h.line("1");
  h.keys("1G");
  EXPECT_EQ(h.row(5), "KORA has left 12 of the 78 pairs of regions out of the analysis.")
      << h.screenText();
  EXPECT_EQ(h.row(7), "The 12 pairs of a region with itself: a region has no distance from");
  h.keys(" ");
  // The last three figures hang together: -1.861 / 0.097117 = -19.16. Its square, 367.1, over
  // 367.1 + 64 gives 0.8515, the R-Square on row 14, where 64 is the 66 cases less 2.
  EXPECT_EQ(h.row(6), "Log(n) Distance     140.80E-02  477.70E-03  -18.61E-01  971.17E-04"
                      "  -19.16E+00")
      << h.screenText();
  EXPECT_EQ(h.row(14).substr(0, 21), "  R-Square 851.53E-03");
  EXPECT_EQ(h.row(18).substr(0, 22), "  Number of Cases = 66");
}

}  // namespace
}  // namespace kora::test
