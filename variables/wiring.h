#pragma once

#include "shell/session.h"

namespace kora {

// Puts the variables menu at geobase-menu key 3 and registers where the
// geobase file-error handler continues for the sections "1.3...": the
// variables menu, and after it the geobase menu.
void wireVariables(Session& s);

}  // namespace kora
