#pragma once

#include "shell/session.h"

namespace kora {

// Option 1.24, "Create Regional Interaction File": one value for every pair
// of regions, saved as prefix + ".IC" + a chosen character. Ends at the
// coordinates and regions menu; the geobase file-error handler starts it
// again after a file error.
void createInteractionFile(Session& s);

}  // namespace kora
