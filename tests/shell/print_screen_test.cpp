/*
 * Checks what the print-screen question sends to the printer and what it leaves on the screen.
 * Each run puts its own body in a main menu entry before starting, then presses 2 to reach the
 * question, and the next key decides. The harness clock supplies the time in the stamp under the
 * printed rows.
 */
#include <gtest/gtest.h>

#include "shell/print_screen.h"
#include "shell/screen_ops.h"
#include "tests/harness/harness.h"

namespace kora::test {
namespace {

// A result screen that ends with the print-screen question.
void resultScreen(Session& s) {
  s.state.sectionLabel = "9.9";
  s.state.sectionTitle = "RESULTS";
  drawScreenFrame(s);
  printAt(s, 5, 1, "Total  12.5");
  askPrintScreen(s);
  // Holds the body here, so the bottom line can be checked after printing.
  waitForAnyKey(s);
}

Harness::Config at(const char* clock) {
  Harness::Config c;
  c.clock = clock;
  c.wire = false;
  return c;
}

TEST(PrintScreen, YesPrintsTheRowsAndTheStamp) {
  // The welcome pauses move 09:07:49 on to 09:07:59.
  Harness h(at("02-01-2027 09:07:49"));
  h.session().mainMenuEntries[2] = resultScreen;
  h.startAtMainMenu();
  h.keys("2");
  ASSERT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
  h.keys("y");
  std::string expected;
  expected += "9.9       RESULTS                                                        KORA/5\n";
  expected += std::string(80, '-') + "\n";
  expected += "\n\n";
  expected += "Total  12.5\n";
  for (int r = 6; r <= 25; ++r) {
    expected += "\n";  // the bottom line was blanked before printing
  }
  // The 12-character stamp after 66 blanks ends in column 78.
  expected += std::string(66, ' ') + "270201/09:07\n\n\n";
  EXPECT_EQ(h.printer().output, expected);
  EXPECT_EQ(h.row(25), "Press any key to proceed.");
}

TEST(PrintScreen, OtherKeysPrintNothingAndLeaveTheQuestion) {
  for (const char* key : {"{RET}", "N", "n", "x", "{UP}", "{F1}"}) {
    // A new harness for each key starts with an empty printer.
    Harness h(at("02-01-2027 10:00:00"));
    h.session().mainMenuEntries[2] = [](Session& s) {
      askPrintScreen(s);
      s.machine.console->readKey();  // look at the screen as the question left it
    };
    h.startAtMainMenu();
    h.keys("2");
    h.keys(key);
    EXPECT_EQ(h.printer().output, "") << key;
    EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?") << key;
  }
}

TEST(PrintScreen, NoPrinterAsksAndThenPrintsAnyway) {
  Harness h(at("02-01-2027 10:00:00"));
  h.printer().isReady = false;
  h.session().mainMenuEntries[2] = resultScreen;
  h.startAtMainMenu();
  h.keys("2Y");
  EXPECT_EQ(h.row(25), "Is your printer ready?  Press any key to proceed.");
  EXPECT_EQ(h.printer().output, "");
  // The printer is still not ready, yet this key starts the printing.
  h.keys("q");
  EXPECT_NE(h.printer().output.find("Total  12.5"), std::string::npos);
}

TEST(PrintScreen, Stamp) {
  // The year keeps two digits, and seconds are dropped, not rounded: 9:07:59 gives 09:07.
  EXPECT_EQ(printStamp({2027, 2, 1, 9, 7, 59}), "270201/09:07");
  EXPECT_EQ(printStamp({1999, 12, 31, 23, 59, 0}), "991231/23:59");
}

}  // namespace
}  // namespace kora::test
