#include "geobase/wiring.h"

#include <memory>

#include "geobase/geobase_menus.h"
#include "geobase/interaction_dialogue.h"
#include "geobase/map_data_preparation.h"
#include "shell/error_trap.h"
#include "shell/step_back.h"

namespace kora {

void wireGeobase(Session& s) {
  // Lives as long as the session's entries that share it.
  auto state = std::make_shared<GeobaseState>();

  Dialogue geobaseMenu = [state](Session& ss) { runGeobaseMenu(ss, *state); };
  s.mainMenuEntries[1] = geobaseMenu;
  s.geobaseMenu = geobaseMenu;
  s.geobaseMenuEntries[1] = [state](Session& ss) { prepareMapData(ss, *state); };
  s.geobaseMenuEntries[2] = [state](Session& ss) { runCoordinatesMenu(ss, *state); };

  // Each place runs its dialogue and then the menus below which it stands,
  // down to the geobase menu, and returns when the user leaves that menu.
  addContinuePlace(s, "1.1", false, [state](Session& ss) {
    runMenuOption(ss, [&] { prepareMapData(ss, *state); });
    runGeobaseMenu(ss, *state);
  });
  addContinuePlace(s, "1.24", false, [state](Session& ss) {
    runMenuOption(ss, [&] { createInteractionFile(ss); });
    runCoordinatesMenu(ss, *state);
    runGeobaseMenu(ss, *state);
  });
  addContinuePlace(s, "1.2", true, [state](Session& ss) {
    runCoordinatesMenu(ss, *state);
    runGeobaseMenu(ss, *state);
  });
}

}  // namespace kora
