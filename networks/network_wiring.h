#pragma once

#include "shell/session.h"

namespace kora {

// Puts the network files menu at key 5 of the geobase menu and registers
// where the geobase file-error handler continues after an error in the
// menu ("1.5"), in network file creation ("1.51") and in linkage file
// creation ("1.52"): that dialogue again, then the network files menu,
// then the geobase menu.
void wireNetworks(Session& s);

}  // namespace kora
