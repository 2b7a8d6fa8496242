// Option 3 of the analysis menu driven like a user on DEMOSET.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <fstream>
#include <sstream>

#include "autocorrelation/autocorrelation_report.h"
#include "autocorrelation/weights_file.h"
#include "geobase/region_file.h"
#include "mapping/class_bounds.h"
#include "tests/harness/harness.h"
#include "variables/variable_file.h"

namespace kora::test {
namespace {

std::string demoset(const std::string& ext) {
  std::ifstream in(std::filesystem::path(KORA_SOURCE_DIR) / "data" / ("DEMOSET." + ext),
                   std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// DEMOSET's region, centroids and variable files, the program at the
// analysis menu.
struct DemosetRun {
  Harness h;
  DemosetRun() {
    for (const char* ext : {"COO", "REG", "PNT", "VAR", "PTC"}) {
      h.writeFile(std::string("DEMOSET.") + ext, demoset(ext));
    }
    h.startAtMainMenu();
    h.keys("3");
  }
  // Option 3 up to the weights screen for variable `v`.
  void toWeights(const std::string& v) {
    h.keys("3");
    h.keys("A");
    h.line("DEMOSET");
    h.keys(" ");
    h.line(v);
  }
  // The row that starts with `text`.
  std::string rowStarting(const std::string& text) const {
    for (int r = 1; r <= 25; ++r) {
      if (h.row(r).starts_with(text)) return h.row(r);
    }
    return "no row " + text + " in\n" + h.screenText();
  }
};

TEST(AutocorrelationDialogue, MenuLineReportAndSavedWeights) {
  DemosetRun run;
  Harness& h = run.h;
  EXPECT_EQ(h.row(9), "          3  Spatial Autocorrelation");
  run.toWeights("1");  // POPULATION
  EXPECT_EQ(h.row(5), "Spatial weights for POPULATION:");
  EXPECT_EQ(h.row(8), "     2  Queen contiguity (regions that share a point)");
  h.keys("9");  // asks again
  h.keys("2");
  h.keys("n");  // row-standardised
  h.keys("y");  // save them
  h.keys("Q");
  h.line("");  // 999 permutations
  ASSERT_EQ(h.row(1).substr(0, 47), "3.3       SPATIAL AUTOCORRELATION OF POPULATION")
      << h.screenText();
  EXPECT_EQ(h.row(5), "  Weights:   queen contiguity, row-standardised");
  EXPECT_EQ(h.row(6), "             42 links, at most 4 neighbours, no islands");
  EXPECT_EQ(run.rowStarting("  Moran's I"), "  Moran's I = 0.534440             E(I) =-0.090909");
  EXPECT_EQ(run.rowStarting("  Permutations"),
            "  Permutations: 999 (start 1)                pseudo p = 0.0080");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  const RegionTable regions = parseRegionFile(demoset("REG"), 0);
  EXPECT_EQ(h.fileBytes("DEMOSET.WTQ"), weightsFileBytes(queenContiguity(regions)));
}

TEST(AutocorrelationDialogue, LisaVariablesAreAddedToTheVariableFile) {
  DemosetRun run;
  Harness& h = run.h;
  run.toWeights("1");
  h.keys("2");
  h.keys("n");
  h.keys("n");  // not saved
  h.line("99");
  h.keys("n");  // no print
  h.keys("y");  // scatterplot
  h.keys("y");  // with region numbers
  EXPECT_EQ(h.row(1).substr(0, 41), "3.3       MORAN SCATTERPLOT OF POPULATION");
  EXPECT_EQ(h.row(5).substr(0, 7), "Spatial");
  EXPECT_NE(h.row(3).find("High-High"), std::string::npos);
  EXPECT_NE(h.screenText().find("12"), std::string::npos);
  h.keys("n");
  h.keys("y");  // LISA table
  EXPECT_EQ(h.row(6), "Reg#     Value          z        Lag       I(i)  pseudo p  Cluster");
  EXPECT_EQ(h.row(8).substr(0, 15), "  1  420.00E+01");
  h.keys("n");
  const std::string before = h.fileBytes("DEMOSET.VAR");
  h.keys("y");  // add the variables
  EXPECT_EQ(h.row(25), "\"LISA POPULATION\" and \"CLUSTER POPULATION\" added.  Press any key.");
  // The old table with the two variables after it, in the file's own form.
  VariableTable expected = parseVariableFile(before, 0);
  const VariableTable after = parseVariableFile(h.fileBytes("DEMOSET.VAR"), 0);
  ASSERT_EQ(after.variableCount(), expected.variableCount() + 2);
  EXPECT_EQ(after.names[7], "LISA POPULATION");
  EXPECT_EQ(after.names[8], "CLUSTER POPULATION");
  expected.addVariable(after.names[7], after.values[7]);
  expected.addVariable(after.names[8], after.values[8]);
  EXPECT_EQ(h.fileBytes("DEMOSET.VAR"), variableFileBytes(expected));
  for (float code : after.values[8]) {
    EXPECT_TRUE(code == 0 || code == 1 || code == 2 || code == 3 || code == 4) << code;
  }
  EXPECT_EQ(after.values[8][2], 1.0f);  // region 3: High-High
  // Asked again, the same names are replaced only after a strict yes.
  h.keys("x");
  h.keys("n");  // not again
  h.keys("3");
  h.keys(" ");
  h.line("1");
  h.keys("2");
  h.keys("n");
  h.keys("n");
  h.line("99");
  h.keys("n");
  h.keys("n");
  h.keys("y");
  h.keys("n");
  h.keys("y");
  EXPECT_EQ(h.row(25), "\"LISA POPULATION\" exists -- Replace it -- Y/N?");
  h.keys("n");
  EXPECT_EQ(parseVariableFile(h.fileBytes("DEMOSET.VAR"), 0).variableCount(), 9);
}

TEST(AutocorrelationDialogue, BadWeightsAreSaidAndNothingIsWritten) {
  struct Case {
    const char* what;
    std::string keys;
    std::string file;  // a weights file DEMOSET.WTZ
    const char* message;
  } cases[] = {
      {"k at least R", "4", "", "k must lie between 1 and 11, the number of regions less one."},
      {"a band that links nothing", "5", "",
       "A band of .5 grid units links no two centroids."},
      {"a neighbour off the map", "1", "12,1,1,1,13",
       "A:DEMOSET.WTZ: region 1 names region 13, not on the map."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DemosetRun run;
    Harness& h = run.h;
    if (!c.file.empty()) h.writeFile("DEMOSET.WTZ", c.file);
    const std::string before = h.fileBytes("DEMOSET.VAR");
    run.toWeights("1");
    h.keys(c.keys);
    if (c.keys == "4") h.line("12");
    if (c.keys == "5") h.line(".5");
    if (c.keys == "1") h.keys("Z");
    EXPECT_EQ(h.row(25), std::string(c.message) + "  Press any key.");
    h.keys("x");
    EXPECT_EQ(h.row(1).substr(0, 13), "3.0       LIN") << h.screenText();
    EXPECT_EQ(h.fileBytes("DEMOSET.VAR"), before);
    EXPECT_FALSE(h.fileExists("DEMOSET.WTQ"));
  }
}

TEST(AutocorrelationDialogue, AsymmetricWeightsFileIsSymmetrisedOnRequest) {
  DemosetRun run;
  Harness& h = run.h;
  // Region 1 names 2, which names nobody; every other region is an island.
  std::string file = "12,1,1,1,2";
  for (int r = 2; r <= 12; ++r) file += "," + std::to_string(r) + ",0";
  h.writeFile("DEMOSET.WTA", file);
  run.toWeights("1");
  h.keys("1");
  h.keys("A");
  EXPECT_EQ(h.row(25), "The neighbour lists are not symmetric.  Symmetrise them -- Y/N?");
  h.keys("y");
  h.keys("n");  // row-standardised
  h.line("0");  // no permutations
  EXPECT_EQ(h.row(5), "  Weights:   weights file A:DEMOSET.WTA symmetrised, row-standardised");
  EXPECT_EQ(h.row(6), "             2 links, at most 1 neighbours, 10 islands: 3 4 5 6 7 8 9 10 11 12");
  EXPECT_EQ(run.rowStarting("  Permutations"), "  Permutations: none");
}

}  // namespace
}  // namespace kora::test

namespace kora::test {
namespace {

// The CLUSTER variable as the thematic map takes it: in five equal classes
// every cluster kind present has a class of its own, and with all five
// kinds present class k + 1 is code k.
TEST(AutocorrelationDialogue, ClusterCodesMapAsFiveClasses) {
  DemosetRun run;
  Harness& h = run.h;
  run.toWeights("1");
  h.keys("2");
  h.keys("n");
  h.keys("n");
  h.line("");
  h.keys("n");
  h.keys("n");
  h.keys("y");
  h.keys("n");
  h.keys("y");  // the variables added
  h.keys("x");
  h.keys("n");
  h.keys("{RET}");  // the main menu
  h.keys("5");
  h.keys("y");
  h.keys("A");
  h.line("DEMOSET");
  h.keys("y");  // overlays
  h.keys("y");  // a regional variable
  h.line("9");  // CLUSTER POPULATION
  h.keys("5");
  ASSERT_EQ(h.row(5), "You selected the following variable: CLUSTER POPULATION")
      << h.screenText();
  const VariableTable table = parseVariableFile(h.fileBytes("DEMOSET.VAR"), 0);
  const auto classes = equalIntervalClasses(table.values[8], 5);
  ASSERT_TRUE(classes);
  std::map<int, int> classOfCode;
  for (float code : table.values[8]) {
    const int k = classOf(*classes, code);
    EXPECT_GE(k, 1);
    const auto [at, fresh] = classOfCode.emplace(static_cast<int>(code), k);
    EXPECT_EQ(at->second, k);
  }
  std::set<int> distinct;
  for (const auto& [code, k] : classOfCode) distinct.insert(k);
  EXPECT_EQ(distinct.size(), classOfCode.size());
  EXPECT_GE(classOfCode.size(), 3u);  // not significant, High-High, Low-Low
  const auto all = equalIntervalClasses({0, 1, 2, 3, 4, 0}, 5);
  for (int code = 0; code <= 4; ++code) {
    EXPECT_EQ(classOf(*all, static_cast<float>(code)), code + 1);
  }
}

}  // namespace
}  // namespace kora::test
