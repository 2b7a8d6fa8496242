/*
 * Converts date-times to and from month-day-year text, and keeps a clock that adds elapsed
 * milliseconds to a given start.
 */
#include "platform/clock.h"

#include <chrono>
#include <cstdio>

namespace kora {

namespace {

// The remainder lies between -99 and 99, so three characters and the terminator fit the buffer.
std::string twoDigits(int v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

}  // namespace

std::string dateText(const DateTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month % 100, t.day % 100,
                t.year % 10000);
  return buf;
}

std::string timeText(const DateTime& t) {
  return twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

bool parseDateTime(const std::string& text, DateTime& out) {
  DateTime t;
  char tail = 0;
  // Exactly six conversions must succeed. Text after the seconds fills tail and makes seven, so
  // "01-31-1990 10:00:00x" is refused.
  if (std::sscanf(text.c_str(), "%2d-%2d-%4d %2d:%2d:%2d%c", &t.month, &t.day,
                  &t.year, &t.hour, &t.minute, &t.second, &tail) != 6) {
    return false;
  }
  using namespace std::chrono;
  year_month_day ymd{year{t.year}, month{static_cast<unsigned>(t.month)},
                     day{static_cast<unsigned>(t.day)}};
  // The calendar check refuses days such as 02-30, which the field widths let through.
  if (!ymd.ok() || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 ||
      t.second < 0 || t.second > 59) {
    return false;
  }
  // Assigned only after every check, so a refused text leaves the caller's value unchanged.
  out = t;
  return true;
}

ScriptClock::ScriptClock(const DateTime& start) {
  using namespace std::chrono;
  sys_days days{year{start.year} / month{static_cast<unsigned>(start.month)} /
                day{static_cast<unsigned>(start.day)}};
  startSeconds_ = days.time_since_epoch().count() * 86400LL + start.hour * 3600LL +
                  start.minute * 60LL + start.second;
}

DateTime ScriptClock::now() {
  using namespace std::chrono;
  // Part seconds are dropped: 1999 ms adds 1. From 23:59:59, 1000 ms gives 00:00:00 on the next
  // day.
  std::int64_t total = startSeconds_ + elapsedMs_ / 1000;
  std::int64_t dayCount = total / 86400;
  std::int64_t secs = total % 86400;
  year_month_day ymd{sys_days{days{dayCount}}};
  DateTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.hour = static_cast<int>(secs / 3600);
  // For 3725 seconds this is 62 % 60 = 2, with hour 1 and second 5.
  t.minute = static_cast<int>(secs / 60 % 60);
  t.second = static_cast<int>(secs % 60);
  return t;
}

}  // namespace kora
