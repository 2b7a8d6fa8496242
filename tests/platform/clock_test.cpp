/*
 * Checks that the scripted clock advances only by the sleeps it is given, and that date parsing
 * accepts real moments in month-day-year form and nothing else.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace kora {
namespace {

TEST(ScriptClock, MovesOnlyByThePausesAcrossMidnightAndYears) {
  DateTime start;
  ASSERT_TRUE(parseDateTime("12-31-2026 23:59:58", start));
  ScriptClock clock(start);
  EXPECT_EQ(dateText(clock.now()) + " " + timeText(clock.now()), "12-31-2026 23:59:58");
  // The clock keeps milliseconds: 23:59:58 plus 1999 ms is 23:59:59.999, shown without its
  // fraction, so one more millisecond reaches the new year.
  clock.sleepMs(1999);
  EXPECT_EQ(timeText(clock.now()), "23:59:59");
  clock.sleepMs(1);
  EXPECT_EQ(dateText(clock.now()) + " " + timeText(clock.now()), "01-01-2027 00:00:00");
}

TEST(ParseDateTime, RejectsWhatIsNoMoment) {
  DateTime t;
  for (const char* bad : {"", "02-30-2027 10:00:00", "13-01-2027 10:00:00",
                          "02-01-2027 24:00:00", "02-01-2027 10:00", "2027-02-01 10:00:00",
                          "02-01-2027 10:00:00x"}) {
    EXPECT_FALSE(parseDateTime(bad, t)) << bad;
  }
  // 2028 is a leap year, so 29 February exists.
  EXPECT_TRUE(parseDateTime("02-29-2028 09:05:40", t));
  EXPECT_EQ(t.day, 29);
}

}  // namespace
}  // namespace kora
