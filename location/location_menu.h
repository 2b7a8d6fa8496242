#pragma once

#include "shell/session.h"

namespace kora {

// Main-menu option 4: the optimum location menu (section "4.0"). Returns to
// the main menu on RETURN.
void runLocationMenu(Session& s);

}  // namespace kora
