#pragma once

#include "mapping/map_session.h"

namespace kora {

// The overlay dialogues, run in this order when the user wants overlays.
// Each asks first whether its overlay is wanted and fills its part of the
// session.

// Whether the session goes on to the next dialogue or the user quit the
// thematic dialogue, which sends the session back to its introduction.
enum class ThematicOutcome { Continue, Quit };
ThematicOutcome chooseThematicVariable(Session& s, MapSession& m);
void choosePointsOverlay(Session& s, MapSession& m);
void chooseNetworkOverlay(Session& s, MapSession& m);

}  // namespace kora
