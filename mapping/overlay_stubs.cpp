/*
 * Overlay dialogues that ask nothing: each leaves its overlay switched off, and the thematic one
 * lets the session continue.
 */
#include "mapping/overlay_dialogues.h"

namespace kora {

ThematicOutcome chooseThematicVariable(Session& s, MapSession& m) {
  (void)s;
  m.variableOverlay = false;
  return ThematicOutcome::Continue;
}

void choosePointsOverlay(Session& s, MapSession& m) {
  (void)s;
  m.pointsOverlay = 0;
}

void chooseNetworkOverlay(Session& s, MapSession& m) {
  (void)s;
  m.networkOverlay = 0;
}

}  // namespace kora
