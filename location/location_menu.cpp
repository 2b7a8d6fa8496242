/*
 * Shows the optimum location menu again after each dialogue, until readMainLevelOption returns
 * false and control goes back to the caller.
 */
#include "location/location_menu.h"

#include "location/network_dialogue.h"
#include "location/path_dialogue.h"
#include "location/plane_dialogue.h"
#include "shell/file_naming.h"
#include "shell/screen_ops.h"
#include "shell/step_back.h"

namespace kora {

void runLocationMenu(Session& s) {
  for (;;) {
    setAreaColours(s, Area::Location);
    openScreen(s, "4.0", "OPTIMUM LOCATION OF FACILITIES");
    locate(s, 5, 1);
    printOptionLines(s, {"          1  Optimum Location on a Plane",
                         "          2  Optimum Location in a Network",
                         "          3  Shortest Path through a Network"});
    s.state.optionLimit = 3;
    // An optionChosen below 1 selects no dialogue, so the option is read again on the screen
    // already drawn; only a finished dialogue leads to a redraw.
    do {
      if (!readMainLevelOption(s)) {
        return;
      }
    } while (s.state.optionChosen < 1);
    runMenuOption(s, [&] {
      ensurePrefix(s);
      switch (s.state.optionChosen) {
        case 1:
          runPlaneLocation(s);
          break;
        case 2:
          runNetworkLocation(s);
          break;
        default:
          runShortestPath(s);
          break;
      }
    });
  }
}

}  // namespace kora
