#include "points/points_wiring.h"

#include "points/points_menu.h"
#include "shell/error_trap.h"

namespace kora {

void wirePoints(Session& s) {
  s.geobaseMenuEntries[4] = runPointsMenu;
  // The place must return only when the user leaves the geobase menu.
  addContinuePlace(s, "1.4", false, [](Session& ss) {
    runPointsMenu(ss);
    if (ss.geobaseMenu) {
      ss.geobaseMenu(ss);
    }
  });
}

}  // namespace kora
