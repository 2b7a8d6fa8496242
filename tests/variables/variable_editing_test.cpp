// Editing the variable file: the variable list, changing values, adding
// variables and the save question.
#include <gtest/gtest.h>

#include "tests/variables/variables_test_support.h"

namespace kora::test {
namespace {

// POP and AREA over three regions; AREA holds 4.5 and 4.4.
const std::string PopArea =
    " 2 , 3 \r\n\"POP\"\r\n\"AREA\"\r\n 120 , 4.5 \r 80 , 4.4 \r 45 , 1.25 ";

void openEditing(Harness& h, const std::string& file) {
  h.writeFile("DEMO.VAR", file);
  openVariablesMenu(h);
  h.keys("2");
}

TEST(VariableEditing, ChangedValuesAreWholeNumbersAndOthersKeepTheirValue) {
  Harness h;
  openEditing(h, PopArea);
  EXPECT_EQ(h.row(1).substr(0, 35), "1.32      EDITING THE VARIABLE FILE");
  EXPECT_EQ(h.row(5), "The existing variable file contains the following variables:");
  EXPECT_EQ(h.row(7), "    1 POP");
  EXPECT_EQ(h.row(8), "    2 AREA");
  EXPECT_EQ(h.row(25), "Do you want to change values in these fields -- Y/N?");
  h.keys("y");
  EXPECT_EQ(h.row(25), "Select the number of a variable to change (0 to quit): ?");
  h.line("3");  // no such variable: another entry, without the prompt text
  EXPECT_EQ(h.row(25), "?");
  h.line("2");
  EXPECT_EQ(h.row(5), "         Value of");
  EXPECT_EQ(h.row(6), "Region   AREA");
  EXPECT_EQ(h.row(7), "--------------------------");
  // Shown rounded to whole numbers, as every table rounds: 4.5 shows 5.
  EXPECT_EQ(h.row(8), "   1         5");
  EXPECT_EQ(h.row(9), "   2         4");
  EXPECT_EQ(h.row(10), "   3         1");
  EXPECT_EQ(h.row(25), "Select the number of a region to change (0 to quit): ?");
  h.line("4");  // no such region: the prompt again
  EXPECT_EQ(h.row(25), "Select the number of a region to change (0 to quit): ?");
  h.line("1");
  EXPECT_EQ(h.row(25), "What is the new value for region  1 : ?");
  h.line("12.7");
  // Back at the list.
  EXPECT_EQ(h.row(7), "    1 POP");
  h.keys("y");
  h.line("1");
  h.line("2");
  h.line("-0.4");
  h.keys("n");
  h.keys("n");
  EXPECT_EQ(h.row(25), "Do you want to save this variable file to disk -- Y/N?");
  // Yes replaces the file: only Y or N decides, any other key asks again.
  const int beeps = h.beeps();
  h.keys("{RET}");
  EXPECT_EQ(h.beeps(), beeps + 1);
  EXPECT_EQ(h.row(25), "Do you want to save this variable file to disk -- Y/N?");
  h.keys("y");
  EXPECT_TRUE(atVariablesMenu(h));
  EXPECT_EQ(h.fileBytes("DEMO.VAR"),
            " 2 , 3 \r\n\"POP\"\r\n\"AREA\"\r\n 120 , 13 \r 0 , 4.400000095367432 \r 45 "
            ", 1.25 ");
  EXPECT_EQ(parseVariableFile(h.fileBytes("DEMO.VAR"), 0).value(2, 2), 4.4f);
}

TEST(VariableEditing, ZeroAtEitherChoiceGoesBackToTheList) {
  Harness h;
  openEditing(h, PopArea);
  h.keys("y");
  h.line("");
  EXPECT_EQ(h.row(7), "    1 POP");
  EXPECT_EQ(h.row(25), "Do you want to change values in these fields -- Y/N?");
  h.keys("y");
  h.line("1");
  h.line("0");
  EXPECT_EQ(h.row(7), "    1 POP");
  EXPECT_EQ(h.row(25), "Do you want to change values in these fields -- Y/N?");
}

TEST(VariableEditing, ANewValueIsAnyWholeNumberARealHolds) {
  Harness h;
  openEditing(h, PopArea);
  h.keys("y");
  h.line("1");
  h.line("3");
  // No number at all, or none a real can hold: the tone and the question.
  for (const char* refused : {"abc", "1E300"}) {
    SCOPED_TRACE(refused);
    const int beeps = h.beeps();
    h.line(refused);
    EXPECT_EQ(h.beeps(), beeps + 1);
    EXPECT_EQ(h.row(25), "What is the new value for region  3 : ?");
  }
  h.line("-40000.4");
  h.keys("y");
  h.line("1");
  h.line("1");
  h.line("41500");
  h.keys("y");
  h.line("1");
  h.line("2");
  h.line("32767.5");  // halves to the even neighbour
  h.keys("nny");
  const VariableTable t = parseVariableFile(h.fileBytes("DEMO.VAR"), 0);
  EXPECT_EQ(t.values[0], (std::vector<float>{41500, 32768, -40000}));
}

TEST(VariableEditing, AnAddedVariableTakesTheNextNumberAndIsSaved) {
  Harness h;
  openEditing(h, variableFileBytes(numberedVariables(19, 2)));
  // 17 entries a column; the second column starts at column 25.
  EXPECT_EQ(h.row(7), "    1 V1                   18 V18");
  EXPECT_EQ(h.row(8), "    2 V2                   19 V19");
  EXPECT_EQ(h.row(23), "   17 V17");
  h.keys("n");
  EXPECT_EQ(h.row(25), "Do you want to add any new variables -- Y/N?");
  h.keys("y");
  EXPECT_EQ(h.row(5), "Enter the name (max 18 characters) of the new variable: ?");
  h.line("PRIMARY SCHOOLS IN TOWN");
  EXPECT_EQ(h.row(7), "?");
  h.line("3");
  h.line("5");
  h.keys("y");
  EXPECT_EQ(h.row(9), "    3 V3                   20 PRIMARY SCHOOLS IN");
  h.keys("n");
  h.keys("n");
  h.keys("y");
  const VariableTable t = parseVariableFile(h.fileBytes("DEMO.VAR"), 0);
  ASSERT_EQ(t.variableCount(), 20);
  EXPECT_EQ(t.names[19], "PRIMARY SCHOOLS IN");
  EXPECT_EQ(t.values[19], (std::vector<float>{3, 5}));
  EXPECT_EQ(t.values[18], (std::vector<float>{191, 192}));
}

TEST(VariableEditing, AFullFileNeverOffersToAddAVariable) {
  {
    Harness h;
    openEditing(h, variableFileBytes(numberedVariables(48, 1)));
    EXPECT_EQ(h.row(20).substr(48), "   48 V48");
    EXPECT_EQ(h.row(23).substr(24, 9), "   34 V34");
    h.keys("n");
    EXPECT_EQ(h.row(25), "Do you want to save this variable file to disk -- Y/N?");
    h.keys("n");
    EXPECT_TRUE(atVariablesMenu(h));
  }
  // A hand-made file with more variables than the three columns hold lists
  // the first 51; the others can still be chosen by number.
  {
    Harness h;
    openEditing(h, variableFileBytes(numberedVariables(60, 1)));
    EXPECT_EQ(h.row(23).substr(48), "   51 V51");
    EXPECT_EQ(h.row(24), "");
    h.keys("y");
    h.line("60");
    EXPECT_EQ(h.row(6), "Region   V60");
    h.line("0");
    h.keys("n");
    EXPECT_EQ(h.row(25), "Do you want to save this variable file to disk -- Y/N?");
  }
}

TEST(VariableEditing, AddingStopsAt48AndAtNineAVisit) {
  // From 40 variables the question stops after the 8th addition.
  {
    Harness h;
    openEditing(h, variableFileBytes(numberedVariables(40, 1)));
    for (int added = 1; added <= 8; ++added) {
      h.keys("ny");
      h.line("NEW");
      h.line("1");
      h.keys("y");
    }
    h.keys("n");
    EXPECT_EQ(h.row(25), "Do you want to save this variable file to disk -- Y/N?");
    h.keys("y");
    EXPECT_EQ(parseVariableFile(h.fileBytes("DEMO.VAR"), 0).variableCount(), 48);
  }
  // From 1 variable the tenth addition of one visit is refused.
  {
    Harness h;
    openEditing(h, variableFileBytes(numberedVariables(1, 1)));
    for (int added = 1; added <= 9; ++added) {
      h.keys("ny");
      h.line("NEW" + std::to_string(added));
      h.line(std::to_string(added));
      h.keys("y");
    }
    h.keys("ny");
    EXPECT_EQ(h.row(25),
              "Only 9 new variables can be added at one time.  Press any key.");
    h.keys(" ");
    EXPECT_EQ(h.row(16), "   10 NEW9");
    EXPECT_EQ(h.row(17), "");
    EXPECT_EQ(h.row(25), "Do you want to change values in these fields -- Y/N?");
    h.keys("nny");
    const VariableTable t = parseVariableFile(h.fileBytes("DEMO.VAR"), 0);
    ASSERT_EQ(t.variableCount(), 10);
    EXPECT_EQ(t.value(10, 1), 9);
  }
}

TEST(VariableEditing, DecliningTheSaveLeavesTheFileUntouched) {
  Harness h;
  openEditing(h, PopArea);
  h.keys("y");
  h.line("1");
  h.line("1");
  h.line("999");
  h.keys("ny");
  h.line("JOBS");
  h.line("1");
  h.line("2");
  h.line("3");
  h.keys("y");
  EXPECT_EQ(h.row(9), "    3 JOBS");
  h.keys("nn");
  h.keys("N");
  EXPECT_TRUE(atVariablesMenu(h));
  EXPECT_EQ(h.fileBytes("DEMO.VAR"), PopArea);
}

}  // namespace
}  // namespace kora::test
