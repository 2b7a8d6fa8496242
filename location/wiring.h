#pragma once

#include "shell/session.h"

namespace kora {

// Main-menu key 4: the optimum location menu. Its screens have no place of
// their own with the geobase file-error handler, which therefore continues
// at the geobase menu after an error here.
void wireLocation(Session& s);

}  // namespace kora
