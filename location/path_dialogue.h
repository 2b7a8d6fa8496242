#pragma once

#include "shell/session.h"

namespace kora {

// Option 4.3: the shortest path through a network. Returns to the optimum
// location menu when the user gives 0 as the source.
void runShortestPath(Session& s);

}  // namespace kora
