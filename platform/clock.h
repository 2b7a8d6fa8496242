#pragma once

#include <cstdint>
#include <string>

namespace kora {

struct DateTime {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// "mm-dd-yyyy" and "hh:mm:ss", the system's own forms.
std::string dateText(const DateTime& t);
std::string timeText(const DateTime& t);
// Parses "MM-DD-YYYY HH:MM:SS"; false when it is not a valid moment.
bool parseDateTime(const std::string& text, DateTime& out);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() = 0;
  // A timed pause of the program.
  virtual void sleepMs(int ms) = 0;
};

// A clock of its own that starts at a given moment and moves only during
// the program's timed pauses, by exactly the time they wait.
class ScriptClock : public Clock {
 public:
  explicit ScriptClock(const DateTime& start);
  DateTime now() override;
  void sleepMs(int ms) override { elapsedMs_ += ms; }

 private:
  std::int64_t startSeconds_ = 0;  // seconds since 1970-01-01 00:00:00
  std::int64_t elapsedMs_ = 0;
};

}  // namespace kora
