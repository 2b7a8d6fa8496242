#pragma once

#include "shell/session.h"

namespace kora {

// The variables menu (geobase option 3) and its three options. Each option
// reads what it needs from the variable file when it starts and gives it up
// when it returns to the menu.
void runVariablesMenu(Session& s);
void createVariableFile(Session& s);      // option 1
void editVariableFile(Session& s);        // option 2
void showVariableStatistics(Session& s);  // option 3

}  // namespace kora
