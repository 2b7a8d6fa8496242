#pragma once

#include "platform/clock.h"

namespace kora {

// The system's local date and time; pauses really wait.
class RealClock : public Clock {
 public:
  DateTime now() override;
  void sleepMs(int ms) override;
};

}  // namespace kora
