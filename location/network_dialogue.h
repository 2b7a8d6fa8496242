#pragma once

#include "shell/session.h"

namespace kora {

// Option 4.2: optimum location in a network. Returns to the optimum
// location menu.
void runNetworkLocation(Session& s);

}  // namespace kora
