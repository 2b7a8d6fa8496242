#pragma once

#include "location/plane_location.h"
#include "shell/session.h"

namespace kora {

// Option 4.1: optimum location on a plane. Returns to the optimum location
// menu.
void runPlaneLocation(Session& s);

// Saves the facilities of a plane analysis as a new points file or adds
// them to an existing one (deleting that file's points weights file).
// Shown in the caller's section.
void saveLocationsDialogue(Session& s, const std::vector<float>& fx,
                           const std::vector<float>& fy);

}  // namespace kora
