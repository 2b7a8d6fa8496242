// While a map is shown, the prompt operations write to the graphics
// screen's 40-column text cells and leave the text screen as it was.
#include <gtest/gtest.h>

#include "shell/errors.h"
#include "shell/screen_ops.h"
#include "shell/typed_input.h"
#include "tests/harness/harness.h"

namespace kora::test {
namespace {

// With the subsystems left out, the main menu's entries are free for a test to fill with its own
// body.
Harness::Config bare() {
  Harness::Config c;
  c.wire = false;
  return c;
}

// The entry must be in place before key 2 is pressed. The body then runs until it first waits for
// a key, so the caller's checks see the screens as they stand at that pause, and each later key
// moves the body on to its next one.
void runAsOption(Harness& h, Dialogue body) {
  h.session().mainMenuEntries[2] = std::move(body);
  h.startAtMainMenu();
  h.keys("2");
}

std::vector<std::string> textRows(const Harness& h) {
  std::vector<std::string> rows;
  for (int r = 1; r <= Screen::Rows; ++r) {
    rows.push_back(h.row(r));
  }
  return rows;
}

TEST(GraphicsText, PromptsGoToTheMapScreenAndTheTextScreenWaits) {
  Harness h(bare());
  // Static, so the body can store into it without a capture.
  static std::string typed;
  runAsOption(h, [](Session& s) {
    s.state.sectionLabel = "5.2";
    s.state.sectionTitle = "MAP";
    drawScreenFrame(s);
    printAt(s, 10, 1, "text screen body");
    // The test copies the text screen at this pause, before the map is shown.
    waitForAnyKey(s);
    s.machine.graphics.clear();
    s.machine.graphics.show();
    printAt(s, 1, 2, "Town of Veld");
    printAt(s, 24, 33, " kora ");
    promptKey(s, " P/pan  +-/zoom  R/restore  CR/proceed ");
    beepAndClearBottomLine(s);
    typed = readLine(s, "Name");
    s.machine.graphics.hide();
    waitForAnyKey(s);
  });
  const auto before = textRows(h);
  ASSERT_EQ(before[9], "text screen body");
  h.keys(" ");
  ASSERT_TRUE(h.machine().graphics.shown()) << h.screenText();
  EXPECT_EQ(h.graphicsRow(1), " Town of Veld");
  // Column 33 leaves 32 blanks before the text's own leading space; the row is compared without
  // its trailing blanks.
  EXPECT_EQ(h.graphicsRow(24), std::string(32, ' ') + " kora");
  EXPECT_EQ(h.graphicsRow(25), " P/pan  +-/zoom  R/restore  CR/proceed");
  EXPECT_EQ(textRows(h), before);
  // This key answers promptKey. The body then clears the line and waits in readLine, which echoes
  // the letters as they are typed.
  h.keys("x");
  h.keys("ab");
  EXPECT_EQ(h.graphicsRow(25), "Name? ab");
  h.keys("{RET}");
  EXPECT_EQ(typed, "ab");
  EXPECT_FALSE(h.machine().graphics.shown());
  EXPECT_EQ(h.row(10), "text screen body");
  EXPECT_EQ(h.row(1).substr(0, 3), "5.2");
  EXPECT_EQ(h.row(25), "Press any key to proceed.");
}

TEST(GraphicsText, TheBottomLineClearsWith39BlanksAndNeverWraps) {
  Harness h(bare());
  runAsOption(h, [](Session& s) {
    GraphicsScreen& g = s.machine.graphics;
    g.clear();
    g.show();
    printAt(s, 25, 1, std::string(40, 'x'));
    printAt(s, 24, 1, "row 24");
    // Set after the text is printed, so this is a dot that no character drew.
    g.setPixel(100, 195, 2);
    beepAndClearBottomLine(s);
    print(s, "Press");
    // A bare readKey writes no prompt of its own, which would spoil row 25.
    s.machine.console->readKey();
    clearRows(s, 23, 25);
    s.machine.console->readKey();
  });
  const GraphicsScreen& g = h.machine().graphics;
  // The 39 blanks spare column 40: 5 letters and 34 blanks, then the last x.
  EXPECT_EQ(h.graphicsRow(25), "Press" + std::string(34, ' ') + "x");
  EXPECT_EQ(h.graphicsRow(24), "row 24");
  EXPECT_EQ(g.pixel(100, 195), 0);  // a cleared cell is blank in pixels too
  EXPECT_EQ(g.cursorRow(), 25);
  h.keys(" ");
  EXPECT_EQ(h.graphicsRow(24), "");
  EXPECT_EQ(h.graphicsRow(25), std::string(39, ' ') + "x");
  EXPECT_EQ(g.cursorRow(), 23);
  EXPECT_EQ(g.cursorCol(), 1);
}

// An error raised while a map is shown ends on the text screen, so the
// technical-problem message is seen whole and not on 40 columns over a map.
TEST(GraphicsText, ARefusedAnswerOnTheMapScreenIsAskedAgainWithoutWrapping) {
  Harness h(bare());
  static float got = 0;
  runAsOption(h, [](Session& s) {
    s.machine.graphics.show();
    printAt(s, 10, 1, "Bound 1 .5");
    // "Bound 1 .5" fills columns 1 to 10, so the question starts after one blank.
    locate(s, 10, 12);
    got = askReal(s, "New");
    waitForAnyKey(s);
  });
  const int beeps = h.beeps();
  // Text that is no number costs a beep, and the question stands again in the same place.
  h.line("abc");
  EXPECT_EQ(h.beeps(), beeps + 1);
  EXPECT_EQ(h.graphicsRow(10), "Bound 1 .5 New?");
  EXPECT_EQ(h.graphicsRow(11), "");
  h.line("2.5");
  EXPECT_EQ(got, 2.5f);
}

TEST(GraphicsText, AnErrorOnTheMapIsShownOnTheTextScreen) {
  const struct {
    int number;
    int row;
    const char* text;
  } cases[] = {
      {9, 14, "ERROR NUMBER  9 IN LINE 8200"},                          // the trap
      {61, 25, "Disk full -- cannot save this file.  Press any key."},  // a file error
  };
  for (const auto& c : cases) {
    Harness h(bare());
    // A static is initialised only once, so the assignment below is what gives each pass its own
    // number.
    static int number = 0;
    number = c.number;
    runAsOption(h, [](Session& s) {
      s.machine.graphics.show();
      printAt(s, 1, 2, "River town");
      raiseError(number, 8200);
    });
    EXPECT_FALSE(h.machine().graphics.shown()) << c.number;
    EXPECT_EQ(h.row(c.row), c.text);
  }
}

}  // namespace
}  // namespace kora::test
