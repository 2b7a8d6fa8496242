#pragma once

#include "shell/session.h"

namespace kora {

// Wires the geobase into a session: main-menu key 1, the geobase menu and
// its keys 1 and 2, and the places where the geobase file-error handler
// continues for the sections "1.1", "1.24" and "1.2...".
void wireGeobase(Session& s);

}  // namespace kora
