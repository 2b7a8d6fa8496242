/*
 * Breaks the system time into local calendar fields and blocks the calling thread for pauses.
 */
#include "frontends/common/real_clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace kora {

DateTime RealClock::now() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  DateTime d;
  // tm counts years from 1900 and months from 0: March 2024 arrives as 124 and 2.
  d.year = local.tm_year + 1900;
  d.month = local.tm_mon + 1;
  d.day = local.tm_mday;
  d.hour = local.tm_hour;
  d.minute = local.tm_min;
  d.second = local.tm_sec;
  return d;
}

void RealClock::sleepMs(int ms) {
  // Waits at least ms; scheduling can lengthen it.
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace kora
