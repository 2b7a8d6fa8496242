// ESC at a question steps back out of the dialogue to the menu it was
// chosen from, on DEMOSET, through every subsystem.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/harness/harness.h"
#include "tests/manual/manual_support.h"
#include "variables/variable_file.h"

namespace kora::test {
namespace {

// Every file of the working folder and its bytes.
std::map<std::string, std::string> folderFiles(const Harness& h) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(h.dir())) {
    const std::string name = entry.path().filename().string();
    files[name] = h.fileBytes(name);
  }
  return files;
}

// The text screen's cells, colours, border and cursor as they stand.
struct ScreenShot {
  explicit ScreenShot(const Harness& h) : screen(h.machine().screen) {}
  Screen screen;
};

// Whether the screen shows the same cells in the same colours, with the
// same border and cursor; says where it first differs.
::testing::AssertionResult sameScreen(const Harness& h, const ScreenShot& before) {
  const Screen& now = h.machine().screen;
  if (h.machine().graphics.shown()) {
    return ::testing::AssertionFailure() << "the graphics screen is still shown";
  }
  for (int r = 1; r <= Screen::Rows; ++r) {
    for (int c = 1; c <= Screen::Cols; ++c) {
      if (!(now.cell(r, c) == before.screen.cell(r, c))) {
        return ::testing::AssertionFailure()
               << "row " << r << " column " << c << ": was \"" << before.screen.rowUtf8(r)
               << "\", is \"" << now.rowUtf8(r) << "\"\n"
               << h.screenText();
      }
    }
  }
  if (now.border() != before.screen.border() ||
      now.foreground() != before.screen.foreground() ||
      now.background() != before.screen.background()) {
    return ::testing::AssertionFailure() << "colours or border differ";
  }
  if (now.cursorRow() != before.screen.cursorRow() ||
      now.cursorCol() != before.screen.cursorCol()) {
    return ::testing::AssertionFailure() << "the cursor stands elsewhere";
  }
  return ::testing::AssertionSuccess();
}

struct EscCase {
  const char* name;
  const char* toMenu;      // keys from the main menu to the menu
  const char* toQuestion;  // keys from the menu to the question
  const char* question;    // a text the question shows
};

// One dialogue of each subsystem, and each kind of question: a typed real,
// a typed count, a file choice or extension key, a yes/no, a one-key
// question, the drive and the stem.
const EscCase Cases[] = {
    {"geobase yes/no", "12ADEMOSET\n", "4", "Do you want to proceed -- Y/N?"},
    {"geobase extension key", "12ADEMOSET\n", "4y",
     "Press the last character of the filename extension you want :  (ESC to go back)"},
    {"geobase drive after F2", "12ADEMOSET\n{RET}", "{F2}",
     "Enter the drive where your data files are located:"},
    {"geobase stem after F2", "12ADEMOSET\n{RET}", "{F2}B",
     "Enter the default path/filename (no extension): ?"},
    {"variables replace question", "13ADEMOSET\n", "1", "Replace it -- Y/N?"},
    {"variables typed count", "13ADEMOSET\n", "1y",
     "How many variables do you want in the *.VAR file?"},
    {"variables yes/no", "13ADEMOSET\n", "2",
     "Do you want to change values in these fields"},
    {"points file choice", "14ADEMOSET\n", "2",
     "Press the last character of the filename extension you want.  (ESC to go back)"},
    {"points typed real", "14ADEMOSET\n", "1",
     "How many points will there be in the file (max 48):"},
    {"points one-key", "14ADEMOSET\n", "21ny",
     "How many points do you want to add (max 9):"},
    {"networks yes/no", "15ADEMOSET\n", "1",
     "Do you want to see a list of existing network files -- Y/N?"},
    {"networks file choice", "15ADEMOSET\n", "2y",
     "Press the last character of the filename extension you want:  (ESC to go back)"},
    {"search drive", "2", "1", "Enter the drive where your data files are located:"},
    {"search file choice", "2", "1ADEMOSET\n",
     "Press the last character of the filename extension you want."},
    {"search circle count", "2", "1ADEMOSET\n1",
     "How many circles do you want to search"},
    {"regression typed real", "3", "1ADEMOSET\nx",
     "Enter a number for the dependent variable (RETURN to quit):"},
    {"regression one-key", "3", "1ADEMOSET\nx7\n",
     "How many independent variables do you want (max 4)"},
    {"gravity model typed real", "3", "2ADEMOSET\nxx",
     "Enter a number for the variable to be modelled (0 to quit)."},
    {"gravity model file choice", "3", "2ADEMOSET\nxx1\n",
     "Press the last character of the filename extension you want."},
    {"gravity model one-key", "3", "2ADEMOSET\nxx1\n1",
     "Select Gravity (G) or Distance (D) as your dependent variable."},
    {"location file choice", "4", "1ADEMOSET\n",
     "Press the last character of the filename extension you want."},
    {"location yes/no", "4", "1ADEMOSET\n1",
     "Do you want to use a points weights file -- Y/N?"},
    {"location one-key", "4", "1ADEMOSET\n1yy",
     "How many facilities do you want to locate (1-9):"},
    {"location typed reals", "4", "1ADEMOSET\n1yy1", "suggest its coordinates (X,Y)"},
    {"mapping drive", "5", "y", "Enter the drive where your data files are located:"},
    {"mapping yes/no", "5", "yADEMOSET\n", "Do you want to add any overlays -- Y/N?"},
    {"mapping title", "5", "yADEMOSET\nn", "Enter a title for the map (max 36 chars):"},
    {"mapping question in the screen's body", "5", "yADEMOSET\nn\n",
     "Do you want the map to have grid lines -- Y/N?"},
    {"mapping question on the map", "5", "yADEMOSET\nn\nnnyyy{RET}n",
     "Display map again -- Y/N?"},
    {"manual page", "6", "8", "Do you want to print the screen -- Y/N?"},
};

TEST(StepBack, EscAtAnyQuestionReturnsToTheMenuAsItWasAndWritesNothing) {
  for (const EscCase& c : Cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    copyDemoset(h);
    h.startAtMainMenu();
    h.keys(c.toMenu);
    const ScreenShot menu(h);
    const auto files = folderFiles(h);
    h.keys(c.toQuestion);
    if (!h.screenContains(c.question)) {
      ADD_FAILURE() << h.screenText();
      continue;
    }
    h.keys("{ESC}");
    EXPECT_TRUE(sameScreen(h, menu));
    EXPECT_EQ(folderFiles(h), files);
    EXPECT_FALSE(h.ended());
  }
}

// ESC at a menu is RETURN: the same screen, the same colours.
TEST(StepBack, EscAtAMenuIsReturn) {
  const char* const menus[] = {
      "1", "12ADEMOSET\n", "13ADEMOSET\n", "14ADEMOSET\n", "15ADEMOSET\n", "2", "3", "4",
      "6"};
  for (const char* keys : menus) {
    SCOPED_TRACE(keys);
    Harness byReturn;
    Harness byEsc;
    for (Harness* h : {&byReturn, &byEsc}) {
      copyDemoset(*h);
      h->startAtMainMenu();
      h->keys(keys);
    }
    byReturn.keys("{RET}");
    byEsc.keys("{ESC}");
    EXPECT_TRUE(sameScreen(byEsc, ScreenShot(byReturn)));
  }
}

TEST(StepBack, EscAtTheMainMenuDoesNothing) {
  Harness h;
  h.startAtMainMenu();
  const ScreenShot menu(h);
  h.keys("{ESC}");
  EXPECT_TRUE(sameScreen(h, menu));
  h.keys("6");
  EXPECT_TRUE(h.screenContains("KORA DISK MANUAL"));
}

// The pauses, the print-screen question and the pan and zoom loop read ESC
// as before: any key, no, and a key that is asked again.
TEST(StepBack, PausesPrintQuestionAndPanZoomKeepTheirMeaning) {
  Harness h;
  copyDemoset(h);
  h.startAtMainMenu();
  h.keys("31ADEMOSET\n");
  ASSERT_EQ(h.row(25), "Press any key to proceed.");
  h.keys("{ESC}");
  EXPECT_TRUE(h.screenContains("Enter a number for the dependent variable"))
      << h.screenText();
  h.keys("{RET}{RET}{RET}");  // back to the main menu

  h.keys("121");  // the stem is known by now
  ASSERT_EQ(h.row(25), "Do you want to print the screen -- Y/N?") << h.screenText();
  h.keys("{ESC}");  // no: the second page of the listing
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  EXPECT_TRUE(h.screenContains("35")) << h.screenText();
  EXPECT_TRUE(h.printer().output.empty());
  h.keys("{ESC}");
  EXPECT_EQ(h.row(1).substr(0, 3), "1.2");
  h.keys("{RET}{RET}");

  h.keys("5yADEMOSET\nn\nnnyyy");
  ASSERT_TRUE(h.machine().graphics.shown());
  const std::string panZoom = h.graphicsRow(25);
  h.keys("{ESC}");
  EXPECT_TRUE(h.machine().graphics.shown());
  EXPECT_EQ(h.graphicsRow(25), panZoom);
  h.keys("{RET}");
  EXPECT_TRUE(h.screenContains("Do you want to print the screen -- Y/N?"));
}

struct TypedCase {
  const char* name;
  const char* toMenu;  // keys from the main menu to the menu
  const char* toWork;  // keys from the menu to a question after work typed
};

// Dialogues that hold typed work not yet saved: values, points, links,
// node coordinates, weights, interactions, class bounds.
const TypedCase TypedCases[] = {
    {"new points", "14ADEMOSET\n", "13\n1,2\n"},
    {"points added", "14ADEMOSET\n", "21ny21,2\n"},
    {"points weights", "14ADEMOSET\n", "5y15\n"},
    {"network nodes", "15ADEMOSET\n", "1n93\n1,1\n"},
    {"links", "15ADEMOSET\n", "2y1n92\n1,2,1\n"},
    {"nodes weights", "15ADEMOSET\n", "3y15\n"},
    {"interactions", "12ADEMOSET\n", "4y95\n"},
    {"variable values changed", "13ADEMOSET\n", "2y1\n1\n5\n"},
    {"class bounds", "5", "yADEMOSET\nyy1\n3nnny1L5\n"},
};

TEST(StepBack, TypedWorkAsksBeforeLeavingInEveryDialogueThatHoldsIt) {
  for (const TypedCase& c : TypedCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    copyDemoset(h);
    h.startAtMainMenu();
    h.keys(c.toMenu);
    const ScreenShot menu(h);
    const auto files = folderFiles(h);
    h.keys(c.toWork);
    const ScreenShot working(h);
    h.keys("{ESC}");
    if (h.row(25) != "Leave without saving what you typed -- Y/N?") {
      ADD_FAILURE() << h.screenText();
      continue;
    }
    h.keys("n");
    EXPECT_TRUE(sameScreen(h, working));
    h.keys("{ESC}y");
    EXPECT_TRUE(sameScreen(h, menu));
    EXPECT_EQ(folderFiles(h), files);
  }
}

// The regions typed are given up with the files the definition had begun:
// the old region files were erased when the user agreed to replace them,
// and neither a scratch file nor a centre-point file of the regions begun
// is left behind.
TEST(StepBack, RegionDefinitionLeftLeavesNoPartOfItsFiles) {
  Harness h;
  copyDemoset(h);
  h.startAtMainMenu();
  h.keys("12ADEMOSET\n2xyy2\n3\n1\n2\n3\n5,5\n3\n1\n");
  ASSERT_TRUE(h.screenContains("Enter the next sequential point")) << h.screenText();
  ASSERT_TRUE(h.fileExists("DEMOSET.$$$"));
  h.keys("{ESC}y");
  EXPECT_EQ(h.row(1).substr(0, 3), "1.2");
  EXPECT_FALSE(h.fileExists("DEMOSET.$$$"));
  EXPECT_FALSE(h.fileExists("DEMOSET.PNT"));
  EXPECT_FALSE(h.fileExists("DEMOSET.REG"));
  EXPECT_TRUE(h.fileExists("DEMOSET.COO"));
}

// A new variable file for DEMOSET's 12 regions: one variable, its name and
// its first 10 values typed and the 11th begun ("1").
void typeTenValues(Harness& h) {
  copyDemoset(h);
  h.startAtMainMenu();
  h.keys("13ADEMOSET\n1y");
  h.line("1");
  h.line("NEW");
  for (int r = 1; r <= 10; ++r) {
    h.line(std::to_string(r * 10));
  }
  h.keys("1");
}

TEST(StepBack, EscAmidTypedValuesAsksFirstAndNoKeepsThem) {
  Harness h;
  typeTenValues(h);
  const std::string var = h.fileBytes("DEMOSET.VAR");
  const ScreenShot typing(h);
  h.keys("{ESC}");
  ASSERT_EQ(h.row(25), "Leave without saving what you typed -- Y/N?") << h.screenText();
  // Only Y and N decide; ESC steps back from this question too.
  h.keys("x");
  EXPECT_EQ(h.row(25), "Leave without saving what you typed -- Y/N?");
  h.keys("n");
  EXPECT_TRUE(sameScreen(h, typing));
  EXPECT_EQ(h.row(7), "Enter the value of this variable for Region  1 : ? 10");
  EXPECT_EQ(h.row(16), "Enter the value of this variable for Region  10 : ? 100");
  EXPECT_EQ(h.row(17), "Enter the value of this variable for Region  11 : ? 1");
  // The 11th answer goes on from the "1" typed before ESC.
  h.keys("1{ESC}{ESC}");
  h.line("");
  h.line("120");
  h.keys("y");  // the variable is okay
  ASSERT_EQ(h.row(25), "Do you want to save this variable file to disk -- Y/N?");
  h.keys("y");
  const VariableTable t = parseVariableFile(h.fileBytes("DEMOSET.VAR"), 0);
  ASSERT_EQ(t.variableCount(), 1);
  EXPECT_EQ(t.names[0], "NEW");
  for (int r = 1; r <= 10; ++r) {
    EXPECT_EQ(t.value(1, r), static_cast<float>(r * 10)) << r;
  }
  EXPECT_EQ(t.value(1, 11), 11.0f);
  EXPECT_EQ(t.value(1, 12), 120.0f);
  EXPECT_NE(h.fileBytes("DEMOSET.VAR"), var);
}

TEST(StepBack, EscAmidTypedValuesAndYesLeavesTheFileAsItWas) {
  Harness h;
  typeTenValues(h);
  const auto files = folderFiles(h);
  h.keys("{ESC}y");
  EXPECT_EQ(h.row(1).substr(0, 24), "1.3       VARIABLE FILES");
  EXPECT_EQ(h.row(25), "Choose desired option (RETURN for previous Menu).");
  EXPECT_EQ(folderFiles(h), files);
  // Nothing typed is held any more: ESC leaves the next dialogue at once.
  h.keys("1{ESC}");
  EXPECT_EQ(h.row(1).substr(0, 24), "1.3       VARIABLE FILES");
}

}  // namespace
}  // namespace kora::test
