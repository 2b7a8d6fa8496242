#pragma once

#include "shell/session.h"

namespace kora {

// Wires the subsystems of this build into a session: their main-menu
// entries and the places where the geobase file-error handler continues.
void wireSubsystems(Session& s);

}  // namespace kora
