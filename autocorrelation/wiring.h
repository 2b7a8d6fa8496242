#pragma once

#include "shell/session.h"

namespace kora {

// Analysis-menu key 3, spatial autocorrelation. Its errors have no place
// of their own with the geobase file-error handler.
void wireAutocorrelation(Session& s);

}  // namespace kora
