/*
 * Redraws the spatial search menu after each search until readMainLevelOption returns false,
 * loading the map afresh for every region search.
 */
#include "search/search_menu.h"

#include "search/circle_search.h"
#include "search/region_search.h"
#include "shell/file_naming.h"
#include "shell/screen_ops.h"
#include "shell/step_back.h"

namespace kora {

void runSpatialSearchMenu(Session& s) {
  for (;;) {
    setAreaColours(s, Area::Search);
    openScreen(s, "2.0", "SPATIAL SEARCH");
    locate(s, 5, 1);
    printOptionLines(s, {"          1   Search for Points in a Circle",
                         "          2   Search for Points in a Region"});
    s.state.optionLimit = 2;
    // A choice of 0 is no option here, so the key is read again without redrawing the menu.
    do {
      if (!readMainLevelOption(s)) {
        return;
      }
    } while (s.state.optionChosen == 0);
    runMenuOption(s, [&] {
      ensurePrefix(s);
      if (s.state.optionChosen == 1) {
        searchPointsInCircles(s);
      } else if (auto map = loadSearchMap(s)) {
        searchPointsInRegion(s, *map);
      }
    });
  }
}

}  // namespace kora
