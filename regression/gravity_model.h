#pragma once

#include "shell/session.h"

namespace kora {

// Where the gravity model's file reads raise their errors.
namespace loc {
inline constexpr int GravityCentroidsFile = 6401;
inline constexpr int GravityInteractionFile = 6402;
}  // namespace loc

// Option 2 of the analysis menu: the gravity model on the variable file, an
// interaction file and the regional centroids file; returns to the menu.
void runGravityModel(Session& s);

}  // namespace kora
