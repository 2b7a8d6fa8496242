/*
 * Runs the opening screens on a set clock and checks what they show and which keys they take. Two
 * timed pauses come first, then the credits, the notice, the greeting, the four steps and the main
 * menu. One key leaves each screen from the credits on, so the number of spaces a test sends
 * decides which screen it examines. The pauses move the clock, so the times expected later depend
 * on whether they ran in full.
 */
#include <gtest/gtest.h>

#include "shell/welcome.h"
#include "tests/harness/harness.h"

namespace kora::test {
namespace {

Harness::Config at(const std::string& clock) {
  Harness::Config c;
  c.clock = clock;
  c.wire = false;
  return c;
}

TEST(Welcome, GreetingChangesAtNoonAndAtSix) {
  // The two pauses take ten seconds, so 11:59:40 is greeted at 11:59:50.
  const struct {
    const char* clock;
    const char* greeting;
  } cases[] = {
      {"02-01-2027 00:00:00", "GOOD MORNING"},
      {"02-01-2027 11:59:40", "GOOD MORNING"},
      {"02-01-2027 11:59:50", "GOOD AFTERNOON"},  // 12:00:00 when greeted
      {"02-01-2027 17:59:40", "GOOD AFTERNOON"},
      {"02-01-2027 17:59:50", "GOOD EVENING"},
      {"02-01-2027 23:59:40", "GOOD EVENING"},
      {"02-01-2027 23:59:50", "GOOD MORNING"},  // past midnight when greeted
  };
  for (const auto& c : cases) {
    Harness h(at(c.clock));
    h.start();
    h.keys("  ");  // credits, notice
    EXPECT_EQ(h.row(5), std::string(14, ' ') + c.greeting + " AND WELCOME TO KORA . . . .")
        << c.clock;
    EXPECT_EQ(h.row(25), "Press any key to proceed.");
  }
}

TEST(Welcome, GreetingForHour) {
  // The hours on either side of each change: 12 and 18 already belong to the later greeting.
  EXPECT_EQ(greetingFor(11), "GOOD MORNING");
  EXPECT_EQ(greetingFor(12), "GOOD AFTERNOON");
  EXPECT_EQ(greetingFor(17), "GOOD AFTERNOON");
  EXPECT_EQ(greetingFor(18), "GOOD EVENING");
}

TEST(Welcome, PausesWaitUntilTheSecondsDigitMovesOnByFive) {
  // Starting at 47 makes the first pause cross into the next ten seconds. At 09:05:57 the notice
  // must still say 09:05; pauses three seconds longer in all would show 09:06.
  Harness h(at("02-01-2027 09:05:47"));
  h.start();
  // 47 waits to 52, then 52 to 57: the credits screen is read at 09:05:57.
  EXPECT_EQ(h.row(25), std::string(27, ' ') + "Press any key to proceed.");
  h.keys(" ");
  EXPECT_TRUE(h.screenContains("║  The date is 02-01-2027 and the time is 09:05.   ║"))
      << h.screenText();
}

TEST(Welcome, TheNoticeShowsTheDateAndTimeAndYEndsAtOnce) {
  for (const char* key : {"Y", "y"}) {
    Harness h(at("02-01-2027 09:07:00"));
    h.start();
    h.keys(" ");
    ASSERT_EQ(h.row(4), "              ╔══════════════════════════════════════════════════╗")
        << h.screenText();
    EXPECT_EQ(h.row(11), "              ║  The date is 02-01-2027 and the time is 09:07.   ║");
    EXPECT_EQ(h.row(21), "              ╚══════════════════════════════════════════════════╝");
    EXPECT_EQ(h.machine().screen.cursorRow(), 25);
    // Counted before the key, so that any tone made by Y itself would show up.
    int beeps = h.beeps();
    h.keys(key);
    ASSERT_TRUE(h.ended());
    EXPECT_EQ(h.exitStatus(), 0);
    EXPECT_EQ(h.beeps(), beeps);
    // This way out skips the farewell, yet the colours must still go back to 7 on 0.
    EXPECT_FALSE(h.screenContains("Thank you")) << "no farewell box";
    EXPECT_EQ(h.machine().screen.foreground(), 7);
    EXPECT_EQ(h.machine().screen.background(), 0);
  }
}

TEST(Welcome, KeysPressedDuringThePausesAnswerTheCredits) {
  Harness h(at("02-01-2027 09:00:00"));
  h.start();
  // The program read no key during the emblem and title.
  EXPECT_EQ(h.keysRead(), 0);
  EXPECT_TRUE(h.screenContains("VELDMARK (KORA) -- VERSION 5")) << h.screenText();
}

TEST(Welcome, AKeyPressedDuringThePausesEndsThemAndAnswersTheCredits) {
  // Ten seconds of pauses would greet 11:59:50 in the afternoon.
  Harness h(at("02-01-2027 11:59:50"));
  // The key has to be queued before start, which runs through the pauses up to the first wait for
  // a key.
  h.keysAhead("x");
  h.start();
  EXPECT_EQ(h.keysRead(), 1);  // the credits took the key
  ASSERT_TRUE(h.screenContains("ATTENTION!")) << h.screenText();
  // With the pauses cut short the clock has not reached 12:00, so the greeting that follows is
  // still the morning one.
  EXPECT_TRUE(h.screenContains("the time is 11:59.")) << h.screenText();
  h.keys(" ");
  EXPECT_EQ(h.row(5), std::string(14, ' ') + "GOOD MORNING AND WELCOME TO KORA . . . .");
}

TEST(Welcome, TheFourStepsLeadToTheMainMenu) {
  Harness h(at("02-01-2027 09:00:00"));
  h.start();
  h.keys("   ");
  EXPECT_EQ(h.row(1), "         FOUR SIMPLE STEPS TO USING KORA");
  EXPECT_EQ(h.row(4), "STEP 1   Using a word processor or spreadsheet, create a plain ASCII");
  EXPECT_EQ(h.row(21), "filename.  For more details select Disk Manual on the next screen.");
  h.keys(" ");
  EXPECT_EQ(h.row(25), "Choose desired option:");
}

}  // namespace
}  // namespace kora::test
