#pragma once

#include "shell/session.h"

namespace kora {

// Main-menu key 2: the spatial search menu. Its screens have no place of
// their own with the geobase file-error handler, which therefore continues
// at the geobase menu (the drive and stem asked again) after an error here.
void wireSearch(Session& s);

}  // namespace kora
