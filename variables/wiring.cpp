/*
 * Hooks the variables menu into the session's callback tables.
 */
#include "variables/wiring.h"

#include "shell/error_trap.h"
#include "variables/variables_menu.h"

namespace kora {

void wireVariables(Session& s) {
  s.geobaseMenuEntries[3] = runVariablesMenu;
  addContinuePlace(s, "1.3", true, [](Session& ss) {
    runVariablesMenu(ss);
    // The geobase menu may be unset; the continuation then just returns.
    if (ss.geobaseMenu) {
      ss.geobaseMenu(ss);
    }
  });
}

}  // namespace kora
