#pragma once

#include "platform/numbered_error.h"

namespace kora {

// Passes control to the error handler in force: the dialogue in which the
// error arose does not continue. The handler is chosen where the error is
// caught (see error_trap.h).
[[noreturn]] inline void raiseError(int number, int location) {
  throw NumberedError{number, location};
}

}  // namespace kora
