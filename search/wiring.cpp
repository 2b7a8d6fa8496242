/*
 * Hooks the spatial search menu into entry 2 of the main menu.
 */
#include "search/wiring.h"

#include "search/search_menu.h"

namespace kora {

void wireSearch(Session& s) { s.mainMenuEntries[2] = runSpatialSearchMenu; }

}  // namespace kora
