#pragma once

#include "shell/session.h"

namespace kora {

// Main-menu key 3: the linear regression and gravity model menu. Its
// screens have no place of their own with the geobase file-error handler,
// which therefore continues at the geobase menu after an error here.
void wireRegression(Session& s);

}  // namespace kora
