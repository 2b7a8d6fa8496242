/*
 * Puts the location menu behind entry 4 of the session's main menu.
 */
#include "location/wiring.h"

#include "location/location_menu.h"

namespace kora {

void wireLocation(Session& s) { s.mainMenuEntries[4] = runLocationMenu; }

}  // namespace kora
