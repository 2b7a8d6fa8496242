#pragma once

#include <string>
#include <vector>

#include "shell/session.h"

namespace kora {

// Typed entry shared by the creation and editing dialogues.

// One text item of a typed line, cut to the first 18 characters.
std::string readVariableName(Session& s, std::string_view prompt);

// The values of one variable, one prompt per region from row 7, the area
// cleared whenever the cursor reaches row 24 (17 entries a page). Each
// prompt is `label` followed by the region number and ": " when `label` is
// not empty, "? " alone otherwise. A number beyond the single-precision
// range cannot be held: it is refused with a message on the bottom line and
// the prompt is shown again on the next row.
std::vector<float> readRegionValues(Session& s, int regionCount, std::string_view label);

}  // namespace kora
