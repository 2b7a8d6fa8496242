// The variables menu and the creation of a new variable file.
#include <gtest/gtest.h>

#include "tests/variables/variables_test_support.h"

namespace kora::test {
namespace {

TEST(VariablesMenu, ShowsItsOptionsAndAsksAgainForInvalidKeys) {
  Harness h;
  openVariablesMenu(h);
  ASSERT_TRUE(atVariablesMenu(h)) << h.screenText();
  EXPECT_EQ(h.machine().screen.foreground(), 15);
  EXPECT_EQ(h.machine().screen.background(), 2);
  EXPECT_EQ(h.row(6), "");
  EXPECT_EQ(h.row(7), menuLine(2));
  EXPECT_EQ(h.row(9), menuLine(3));
  // Tones are counted from here, so any sounded on the way to the menu do not matter. The three
  // refused keys must add exactly one each.
  const int beeps = h.beeps();
  h.keys("0");
  h.keys("9");
  h.keys("x");
  EXPECT_TRUE(atVariablesMenu(h));
  EXPECT_EQ(h.beeps(), beeps + 3);
  // RETURN leaves the menu (here back to the harness's main menu).
  h.keys("{RET}");
  EXPECT_EQ(h.row(25), "Choose desired option:");
}

TEST(VariablesMenu, IsGeobaseOptionThree) {
  Harness h;
  h.startAtMainMenu();
  h.keys("1");
  h.keys("3");
  h.keys("A");
  h.line("DEMO");
  ASSERT_TRUE(atVariablesMenu(h)) << h.screenText();
  // Reached this way, RETURN goes back to the Geobase menu, not to the main menu as in the test
  // above.
  h.keys("{RET}");
  EXPECT_EQ(h.row(1).substr(0, 27), "1.0       GEOBASE FORMATION");
}

TEST(VariableCreation, EntersTheVariablesAndWritesTheFile) {
  Harness h;
  // The number of regions comes from the *.REG file, so three values will be asked for each
  // variable.
  h.writeFile("DEMO.REG", regionFileWithCount(3));
  openVariablesMenu(h);
  h.keys("1");
  EXPECT_EQ(h.row(1),
            "1.31      VARIABLE FILE CREATION" + std::string(41, ' ') + "KORA/5");
  EXPECT_EQ(h.row(5),
            "KORA maintains a single file containing all the variable data for");
  EXPECT_EQ(h.row(6),
            "all the regions.  You can have a maximum of 48 different variables.");
  EXPECT_EQ(h.row(25), "How many variables do you want in the *.VAR file? ?");
  h.line("2");

  EXPECT_EQ(h.row(5), "Enter the name (max 18 characters) of Variable  1 : ?");
  h.line("POP");
  EXPECT_EQ(h.row(7), "Enter the value of this variable for Region  1 : ?");
  h.line("120");
  h.line("80");
  h.line("45");
  // Region r is asked on row 6 + r, and the prompts already answered stay on the screen with their
  // values.
  EXPECT_EQ(h.row(9), "Enter the value of this variable for Region  3 : ? 45");
  EXPECT_EQ(h.row(25), "Is this variable okay as entered -- Y/N?");
  h.keys("{RET}");  // anything but N takes it

  // N asks for variable 2 again from its name; variable 1 stays.
  EXPECT_EQ(h.row(5), "Enter the name (max 18 characters) of Variable  2 : ?");
  h.line("AERA");
  h.line("9");
  h.line("9");
  h.line("9");
  h.keys("n");
  EXPECT_EQ(h.row(5), "Enter the name (max 18 characters) of Variable  2 : ?");
  // The values of the rejected attempt are cleared from the screen along with its name.
  EXPECT_EQ(h.row(7), "");
  h.line("AREA");
  h.line("4.5");
  h.line("2");
  h.line("1.25");
  h.keys("y");
  EXPECT_EQ(h.row(25), "Do you want to save this variable file to disk -- Y/N?");
  h.keys("y");
  EXPECT_TRUE(atVariablesMenu(h)) << h.screenText();
  // Values are typed variable by variable but stored region by region: 120 and 4.5 both belong to
  // region 1. The header gives variables, then regions. Nothing of the rejected AERA or its nines
  // may appear.
  EXPECT_EQ(h.fileBytes("DEMO.VAR"),
            " 2 , 3 \r\n\"POP\"\r\n\"AREA\"\r\n 120 , 4.5 \r 80 , 2 \r 45 , 1.25 ");
}

TEST(VariableCreation, AskedForMoreThan48CreatesExactly48) {
  Harness h;
  h.writeFile("DEMO.REG", regionFileWithCount(1));
  openVariablesMenu(h);
  h.keys("1");
  h.line("49");
  // The loop covers exactly 48 variables. An assertion stops the test at the first wrong prompt,
  // as the keys after it would go to the wrong questions.
  for (int v = 1; v <= 48; ++v) {
    ASSERT_EQ(h.row(5), "Enter the name (max 18 characters) of Variable  " +
                            std::to_string(v) + " : ?");
    h.line(std::string("V").append(std::to_string(v)));
    h.line(std::to_string(v));
    h.keys("y");
  }
  // After variable 48 comes the save question, not a prompt for the 49th that was asked for.
  EXPECT_EQ(h.row(25), "Do you want to save this variable file to disk -- Y/N?");
  h.keys("y");
  const VariableTable t = parseVariableFile(h.fileBytes("DEMO.VAR"), 0);
  ASSERT_EQ(t.variableCount(), 48);
  // names is indexed from 0, while value() takes variable and region numbers from 1, so both lines
  // look at variable 48.
  EXPECT_EQ(t.names[47], "V48");
  EXPECT_EQ(t.value(48, 1), 48);
}

TEST(VariableCreation, ANameIsCutTo18Characters) {
  Harness h;
  h.writeFile("DEMO.REG", regionFileWithCount(1));
  openVariablesMenu(h);
  h.keys("1");
  h.line("1");
  h.line("HOUSING AREA PER DWELLING");  // 25 characters
  h.line("7");
  // The first y accepts the variable, the second saves the file.
  h.keys("y");
  h.keys("y");
  EXPECT_EQ(h.fileBytes("DEMO.VAR"), " 1 , 1 \r\n\"HOUSING AREA PER D\"\r\n 7 ");
}

TEST(VariableCreation, ValuePromptsPageAtRow24) {
  Harness h;
  h.writeFile("DEMO.REG", regionFileWithCount(40));
  openVariablesMenu(h);
  h.keys("1");
  h.line("1");
  h.line("JOBS");
  for (int r = 1; r <= 40; ++r) {
    // Pages start with regions 1, 18 and 35 on row 7.
    const int row = 7 + (r - 1) % 17;
    // A page holds 17 prompts on rows 7 to 23: region 17 is on row 23 and region 18 is back on row
    // 7.
    ASSERT_EQ(h.row(row), "Enter the value of this variable for Region  " +
                              std::to_string(r) + " : ?")
        << h.screenText();
    // The row below the first prompt must be blank, which shows that the previous page was cleared
    // and not written over.
    if (row == 7) {
      EXPECT_EQ(h.row(8), "");
    }
    h.line(std::to_string(r * 3));
  }
  // The last page holds only regions 35 to 40, on rows 7 to 12, so row 23 is empty again.
  EXPECT_EQ(h.row(23), "");
  EXPECT_EQ(h.row(12), "Enter the value of this variable for Region  40 : ? 120");
  h.keys("y");
  h.keys("y");
  const VariableTable t = parseVariableFile(h.fileBytes("DEMO.VAR"), 0);
  ASSERT_EQ(t.regionCount, 40);
  for (int r = 1; r <= 40; ++r) {
    EXPECT_EQ(t.value(1, r), static_cast<float>(r * 3));
  }
}

// An empty answer counts as a number below one and leaves quietly, unlike text, which is refused
// with a tone. 0.4 shows that a fraction below one is not rounded up to one variable.
TEST(VariableCreation, ACountBelowOneGoesBackToTheMenuWithoutWriting) {
  for (const char* answer : {"", "0", "-3", "0.4"}) {
    SCOPED_TRACE(answer);
    Harness h;
    h.writeFile("DEMO.REG", regionFileWithCount(3));
    openVariablesMenu(h);
    h.keys("1");
    // Text is no count: the tone and the question again.
    const int beeps = h.beeps();
    h.line("abc");
    EXPECT_EQ(h.beeps(), beeps + 1);
    EXPECT_EQ(h.row(25), "How many variables do you want in the *.VAR file? ?");
    h.line(answer);
    EXPECT_TRUE(atVariablesMenu(h)) << h.screenText();
    EXPECT_FALSE(h.fileExists("DEMO.VAR"));
  }
}

TEST(VariableCreation, DecliningTheSaveLeavesTheOldFileAlone) {
  Harness h;
  h.writeFile("DEMO.REG", regionFileWithCount(1));
  // Compared byte for byte below, so even a rewrite with the same contents in another layout would
  // be noticed.
  const std::string old = " 1 , 1 \r\n\"OLD\"\r\n 5 ";
  h.writeFile("DEMO.VAR", old);
  openVariablesMenu(h);
  // Asked before any value is typed: N leaves at once.
  h.keys("1");
  EXPECT_EQ(h.row(25), "A:DEMO.VAR exists (1 variable).  Replace it -- Y/N?");
  h.keys("n");
  EXPECT_TRUE(atVariablesMenu(h));
  EXPECT_EQ(h.fileBytes("DEMO.VAR"), old);
  h.keys("1");
  h.keys("y");
  h.line("1");
  h.line("NEW");
  h.line("6");
  h.keys("y");
  // The y before this accepts the variable as typed; this N declines only the save, after the
  // replacement had been agreed to.
  h.keys("N");
  EXPECT_TRUE(atVariablesMenu(h));
  EXPECT_EQ(h.fileBytes("DEMO.VAR"), old);
  // Saving replaces it completely.
  h.keys("1");
  h.keys("y");
  h.line("1");
  h.line("NEW");
  h.line("6");
  h.keys("y");
  h.keys("y");
  EXPECT_EQ(h.fileBytes("DEMO.VAR"), " 1 , 1 \r\n\"NEW\"\r\n 6 ");
}

TEST(VariableCreation, TextOrANumberBeyondSinglePrecisionIsAskedForAgain) {
  Harness h;
  h.writeFile("DEMO.REG", regionFileWithCount(2));
  openVariablesMenu(h);
  h.keys("1");
  h.line("1");
  h.line("INCOME");
  // 1E39 is above the single-precision limit of about 3.4028E38. 12abc must be refused whole and
  // not read as 12.
  for (const char* refused : {"1E39", "abc", "12abc"}) {
    const int beeps = h.beeps();
    h.line(refused);
    EXPECT_EQ(h.beeps(), beeps + 1) << refused;
    // The question stays on row 7 with the refused text gone, and region 2 is not asked yet.
    EXPECT_EQ(h.row(7), "Enter the value of this variable for Region  1 : ?") << refused;
    EXPECT_EQ(h.row(8), "") << refused;
  }
  // Just inside the single-precision range, so it is taken, sign and all.
  h.line("-3.4E38");
  h.line("2");
  h.keys("y");
  h.keys("y");
  const VariableTable t = parseVariableFile(h.fileBytes("DEMO.VAR"), 0);
  EXPECT_EQ(t.values[0], (std::vector<float>{-3.4E38f, 2}));
}

TEST(VariableCreation, ARegionFileWithoutRegionsIsReported) {
  Harness h;
  h.writeFile("DEMO.REG", regionFileWithCount(0));
  openVariablesMenu(h);
  h.keys("1");
  // The report comes in place of the question about the number of variables, and one key leads
  // back to the menu with no file written.
  EXPECT_EQ(h.row(25), "The *.REG file defines no regions.  Press any key.");
  h.keys(" ");
  EXPECT_TRUE(atVariablesMenu(h));
  EXPECT_FALSE(h.fileExists("DEMO.VAR"));
}

}  // namespace
}  // namespace kora::test
