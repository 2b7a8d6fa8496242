#pragma once

#include "shell/session.h"

namespace kora {

// Puts the points menu at key 4 of the geobase menu and registers where the
// geobase file-error handler continues after an error in the menu itself
// (section "1.4"): the points menu again, then the geobase menu.
void wirePoints(Session& s);

}  // namespace kora
