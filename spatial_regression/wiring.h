#pragma once

#include "shell/session.h"

namespace kora {

// Analysis-menu key 4, spatial regression. Its errors have no place of
// their own with the geobase file-error handler.
void wireSpatialRegression(Session& s);

}  // namespace kora
