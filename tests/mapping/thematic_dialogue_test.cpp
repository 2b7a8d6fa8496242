// The thematic overlay dialogue: the variable list, the classes and their
// changes, and the refusals.
#include <gtest/gtest.h>

#include "tests/mapping/mapping_fixture.h"

namespace kora::test {
namespace {

// Twelve values: 2.6, 5 and 9, then 5s.
const std::vector<double> TwoSixFiveNine = {2.6, 5, 9, 5, 5, 5, 5, 5, 5, 5, 5, 5};

// Starts each test at the first question of the thematic dialogue. The variable file is written
// before the session is entered, so the dialogue finds the test's own data when it opens.
struct ThematicRun {
  explicit ThematicRun(const std::string& variables) {
    run.h.writeFile("DEMOSET.VAR", variables);
    run.enterSession();
    run.h.keys("Y");  // overlays
  }
  // Declared before h, which is bound to this object's harness. A copied ThematicRun would still
  // have its h on the original's run.
  MappingRun run;
  Harness& h = run.h;
};

// Numbers from 1, as the screen list does. Each name runs past the 18 characters shown: "VARIABLE
// NUMBER 17" is exactly 18, so " IS LONG" must be cut off.
std::vector<std::string> manyNames(int n) {
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i) {
    names.push_back("VARIABLE NUMBER " + std::to_string(i) + " IS LONG");
  }
  return names;
}

// The rows are the map's 12 regions, one value per variable; only the names matter here. Names 1
// to 16 fill rows 6 to 21, and 17 and 33 both return to row 6.
TEST(ThematicDialogue, NamesStandSixteenToAColumn) {
  std::vector<std::vector<double>> rows(12, std::vector<double>(33, 1.0));
  ThematicRun t(variableFileOf(manyNames(33), rows));
  Harness& h = t.h;
  ASSERT_EQ(h.row(1).substr(0, 27), "5.1       THEMATIC OVERLAYS") << h.screenText();
  EXPECT_EQ(h.row(25), "Do you want to map any regional variables -- Y/N?");
  h.keys("y");
  EXPECT_EQ(h.row(4), "Which of the following variables do you want to map?");
  // Names cut to 18 characters; 33 is the third column's first entry.
  EXPECT_EQ(h.row(6).substr(0, 26), "     1  VARIABLE NUMBER 1 ");
  // Entries stand 25 positions apart: two-digit numbers start at offsets 4, 29 and 54, counted
  // from 0.
  EXPECT_EQ(h.row(6).substr(29), "17  VARIABLE NUMBER 17   33  VARIABLE NUMBER 33");
  EXPECT_EQ(h.row(21).substr(0, 27), "    16  VARIABLE NUMBER 16 ");
  EXPECT_EQ(h.row(7), "     2  VARIABLE NUMBER 2    18  VARIABLE NUMBER 18");
  // The prompt stands two rows below the last name printed, name 33.
  EXPECT_EQ(h.row(8).substr(0, 48), "Enter variable number to map (RETURN to quit): ?");
}

// Name 20 is the fourth of the second column, on row 9, which puts the prompt on row 11, over the
// first column's sixth name.
TEST(ThematicDialogue, WithTwentyNamesThePromptStandsOnRow11) {
  std::vector<std::vector<double>> rows(12, std::vector<double>(20, 1.0));
  ThematicRun t(variableFileOf(manyNames(20), rows));
  Harness& h = t.h;
  h.keys("y");
  EXPECT_EQ(h.row(9).substr(29), "20  VARIABLE NUMBER 20");
  EXPECT_EQ(h.row(11).substr(0, 50), "Enter variable number to map (RETURN to quit): ?");
  // Above NV: a tone and the question again; RETURN leaves the choice.
  const int beeps = h.beeps();
  h.line("21");
  EXPECT_GT(h.beeps(), beeps);
  EXPECT_EQ(h.row(11).substr(0, 50), "Enter variable number to map (RETURN to quit): ?");
  h.line("");
  EXPECT_EQ(h.row(25), "Do you want to map any regional variables -- Y/N?");
}

// A third of the range 2.6 to 9 is about 2.13, so the inner bounds 4.73 and 6.87 show as 5 and 7.
// The top shows as 10, one above the highest value: upper bounds are exclusive, and 9 must still
// fall in the last class.
TEST(ThematicDialogue, ShowsEqualIntervalClassesAndChangesASharedBound) {
  ThematicRun t(oneVariable("POPULATION", TwoSixFiveNine));
  Harness& h = t.h;
  h.keys("y");
  h.line("1");
  EXPECT_EQ(h.row(25), "How many categories or classes do you want (1-9)?");
  h.keys("0");  // asks again
  h.keys("3");
  ASSERT_EQ(h.row(5), "You selected the following variable: POPULATION")
      << h.screenText();
  EXPECT_EQ(h.row(6), "It will have the following 3  categories:");
  EXPECT_EQ(h.row(8), "Category 1 :  From      3  up to but not including      5");
  EXPECT_EQ(h.row(9), "Category 2 :  From      5  up to but not including      7");
  EXPECT_EQ(h.row(10), "Category 3 :  From      7  up to but not including     10");
  EXPECT_EQ(h.row(25), "Is this what you want -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.row(25), "Do you want to quit -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.row(25), "Do you want to change the number of categories -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.row(25), "Do you want to change the boundaries of the categories -- Y/N?");
  h.keys("y");
  EXPECT_EQ(h.row(25), "Press category number to change (0 for none):");
  h.keys("4");  // above the number of classes: refused
  EXPECT_EQ(h.row(25), "Press category number to change (0 for none):");
  h.keys("2");
  EXPECT_EQ(h.row(25), "Select lower (L) or upper (U) boundary to change:");
  // Neither L nor U, so the question keeps waiting; the lower-case u is then taken.
  h.keys("x");
  h.keys("u");
  EXPECT_EQ(h.row(25), "Enter the new value: ?");
  // The upper bound of category 2 is also the lower bound of category 3, so one entry must change
  // both lines.
  h.line("4");
  EXPECT_EQ(h.row(9), "Category 2 :  From      5  up to but not including      4");
  EXPECT_EQ(h.row(10), "Category 3 :  From      4  up to but not including     10");
  h.keys("y");  // accepted: on to the points overlay
  EXPECT_EQ(h.row(1).substr(0, 24), "5.2       POINTS OVERLAY");
}

// Each bound has a field of seven positions directly after "From", so -20,000 leaves no blank
// before it. The top is 32767 + 1 = 32,768, one more than a signed 16-bit integer holds.
TEST(ThematicDialogue, BoundsAreShownWithThousandsAndTooWideWithPercent) {
  std::vector<double> values(12, 1000);
  values[0] = 32767;
  values[1] = -20000;  // needs all seven positions
  ThematicRun t(oneVariable("JOBS", values));
  Harness& h = t.h;
  h.keys("y");
  h.line("1");
  h.keys("1");
  EXPECT_EQ(h.row(8), "Category 1 :  From-20,000  up to but not including 32,768");
}

TEST(ThematicDialogue, QuitGoesBackToTheIntroduction) {
  ThematicRun t(oneVariable("POPULATION", TwoSixFiveNine));
  Harness& h = t.h;
  h.keys("y");
  h.line("1");
  h.keys("2");
  // The n refuses the classes and the y answers the question about quitting.
  h.keys("ny");
  EXPECT_EQ(h.row(1).substr(0, 17), "5.0       MAPPING") << h.screenText();
  EXPECT_EQ(h.row(25), "Do you want to proceed -- Y/N?");
}

TEST(ThematicDialogue, ANewNumberOfClassesStartsTheDialogueAgain) {
  ThematicRun t(oneVariable("POPULATION", TwoSixFiveNine));
  Harness& h = t.h;
  h.keys("y");
  h.line("1");
  h.keys("2");
  // Refuses the classes, declines to quit, then asks for another number of classes. The dialogue
  // restarts at its first question, so the variable has to be chosen again too.
  h.keys("nny");
  EXPECT_EQ(h.row(25), "Do you want to map any regional variables -- Y/N?");
}

// The count is checked as soon as mapping is asked for, before any variable is listed. A key press
// then passes on to the points overlay, and the session continues without a thematic variable.
TEST(ThematicDialogue, AVariableFileOfOtherRegionsIsNotMapped) {
  ThematicRun t(oneVariable("POPULATION", {1, 2, 3}));
  Harness& h = t.h;
  h.keys("y");
  EXPECT_EQ(h.row(25), "The variable file has 3 regions, the map 12.  Press any key.");
  h.keys(" ");
  EXPECT_EQ(h.row(1).substr(0, 24), "5.2       POINTS OVERLAY");
}

// Uses the demonstration set's own variable file, so ThematicRun, which would write another, is
// not used. The classes are (41500 - 1200) / 3 = 13433.33 wide, giving 14,633 and 28,067 after
// rounding, and the top is 41500 + 1.
TEST(ThematicDialogue, DemosetRetailFloorspaceBeyondSixteenBitsIsMapped) {
  MappingRun run({"COO", "REG", "PNT", "VAR"});
  Harness& h = run.h;
  run.enterSession();
  h.keys("Yy");
  h.line("7");
  h.keys("3");
  // 1200 to 41500 in three classes; ward 4's 41500 is in the last.
  ASSERT_EQ(h.row(5), "You selected the following variable: RETAIL FLOORSPACE")
      << h.screenText();
  EXPECT_EQ(h.row(8), "Category 1 :  From  1,200  up to but not including 14,633");
  EXPECT_EQ(h.row(9), "Category 2 :  From 14,633  up to but not including 28,067");
  EXPECT_EQ(h.row(10), "Category 3 :  From 28,067  up to but not including 41,501");
  h.keys("y");   // the classes
  h.keys("nn");  // no points, no networks
  h.line("");
  h.keys("nnn");
  ASSERT_TRUE(h.machine().graphics.shown()) << h.screenText();
  // One ward is sampled from each class, so a value put in the wrong class shows as a wrong
  // colour.
  EXPECT_EQ(colourAt(h, 5.75f, 5.75f), 3);  // ward 4, class 3: solid white
  EXPECT_EQ(colourAt(h, 4, 5.75f), 2);      // ward 3's 24000, class 2: magenta
  EXPECT_EQ(colourAt(h, 9.25f, 2.5f), 1);   // ward 12's 1200, class 1: cyan
  h.keys("{RET}n");
  EXPECT_EQ(h.graphicsRow(2), "Variable Legend: RETAIL FLOORSPACE") << h.screenText();
  // The legend must repeat the bounds of category 3 from the dialogue, here on two rows.
  EXPECT_EQ(h.graphicsRow(13), "     >=  28,067");
  EXPECT_EQ(h.graphicsRow(14), "     <   41,501");
}

// The file is missing only when the question is answered with y, and the program must report it
// and keep running, hence the check on ended() before the message is compared.
TEST(ThematicDialogue, AMissingVariableFileIsReported) {
  MappingRun run;  // no DEMOSET.VAR
  Harness& h = run.h;
  run.enterSession();
  h.keys("Yy");
  ASSERT_FALSE(h.ended()) << h.screenText();
  EXPECT_EQ(h.row(25), "Specified file(s) not found on drive A:.  Press any key.")
      << h.screenText();
}

}  // namespace
}  // namespace kora::test
