// The run from the welcome screens through the main menu to the farewell,
// driven like a user on the headless console.
#include <gtest/gtest.h>

#include "tests/harness/harness.h"

namespace kora::test {
namespace {

// The clock is written month first. It sets the time the run starts from, and the welcome pauses
// then move it on.
Harness::Config at(const char* clock, bool mono = false) {
  Harness::Config c;
  c.clock = clock;
  c.mono = mono;
  c.wire = false;  // the shell alone: subsystem keys are refused
  return c;
}

// A failed ASSERT_EQ returns from this helper alone, so the calling test goes on with its next
// line.
void expectMainMenu(const Harness& h) {
  ASSERT_EQ(h.row(1), "          VELDMARK (KORA)                                                KORA/5")
      << h.screenText();
  EXPECT_EQ(h.row(2), std::string(80, '-'));
  EXPECT_EQ(h.row(3), "");
  EXPECT_EQ(h.row(4), "");
  const char* lines[] = {
      "          1   GEOBASE FORMATION",
      "          2   SPATIAL SEARCH",
      "          3   LINEAR REGRESSION & GRAVITY MODEL",
      "          4   OPTIMUM LOCATION & SHORTEST PATH",
      "          5   MAPPING",
      "          6   KORA DISK MANUAL",
      "          0   EXIT TO DOS",
  };
  // The seven options take the odd rows 5 to 17, with an empty row after each of the first six.
  // Row 18, below the last, belongs to the next loop.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(h.row(5 + 2 * i), lines[i]);
    if (i < 6) {
      EXPECT_EQ(h.row(6 + 2 * i), "");
    }
  }
  for (int r = 18; r <= 24; ++r) {
    EXPECT_EQ(h.row(r), "");
  }
  EXPECT_EQ(h.row(25), "Choose desired option:");
  // The prompt has 22 characters, so a cursor in column 25 means two blanks follow it.
  EXPECT_EQ(h.machine().screen.cursorCol(), 25);
}

TEST(MainMenu, ShowsTheMenuAndEndsWithTheFarewellTime) {
  Harness h(at("02-01-2027 09:05:40"));
  h.startAtMainMenu();
  expectMainMenu(h);
  h.keys("0");
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.exitStatus(), 0);
  EXPECT_EQ(h.row(7), "              ╔═════════════════════════════════════════════════╗");
  // The two welcome pauses moved the clock by ten seconds to 09:05:50.
  EXPECT_EQ(h.row(16), "              ║            The time now is 09:05.               ║");
  EXPECT_EQ(h.row(18), "              ╚═════════════════════════════════════════════════╝");
  // The farewell leaves 7 on 0, not the 15 on 1 of the welcome.
  EXPECT_EQ(h.machine().screen.foreground(), 7);
  EXPECT_EQ(h.machine().screen.background(), 0);
}

// With no subsystems wired, the listed option digits are refused just like keys that are not on
// the menu. One run takes all the keys, so each refusal must leave the menu fit for the next.
TEST(MainMenu, InvalidKeysOnlyRepromptWithABeep) {
  Harness h(at("02-01-2027 10:00:00"));
  h.startAtMainMenu();
  for (const char* key : {"{RET}", "a", "Z", "7", "8", "9", "{UP}", "{F1}", "{DEL}", "1",
                          "2", "3", "4", "6", "-"}) {
    // The beep count runs on through the whole run, so it is read afresh before each key.
    int beeps = h.beeps();
    h.keys(key);
    ASSERT_FALSE(h.ended()) << key;
    EXPECT_EQ(h.beeps(), beeps + 1) << key;
    expectMainMenu(h);
  }
}

TEST(MainMenu, MappingNeedsGraphicsOnAMonochromeDisplay) {
  Harness h(at("02-01-2027 10:00:00", true));
  h.startAtMainMenu();
  h.keys("5");
  // The message takes only the bottom line; the menu stays above it until a key brings the prompt
  // back.
  EXPECT_EQ(h.row(25), "You need graphics for the mapping option. Press any key.");
  EXPECT_EQ(h.row(5), "          1   GEOBASE FORMATION");
  h.keys("x");
  expectMainMenu(h);
  h.keys("0");
  // No colour was ever changed on the monochrome display.
  EXPECT_EQ(h.machine().screen.foreground(), 7);
  EXPECT_EQ(h.machine().screen.border(), 0);
}

TEST(MainMenu, ColourDisplayShowsTheWelcomeInWhiteOnBlue) {
  Harness h(at("02-01-2027 10:00:00"));
  // Plain start stops while the welcome is still up, before the main menu.
  h.start();
  EXPECT_EQ(h.machine().screen.foreground(), 15);
  EXPECT_EQ(h.machine().screen.background(), 1);
  EXPECT_EQ(h.machine().screen.border(), 1);
}

}  // namespace
}  // namespace kora::test
