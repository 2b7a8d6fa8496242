#pragma once

#include "shell/session.h"

namespace kora {

// Main-menu key 2: the spatial search menu (points in circles, points in a
// region). RETURN goes back to the main menu.
void runSpatialSearchMenu(Session& s);

}  // namespace kora
