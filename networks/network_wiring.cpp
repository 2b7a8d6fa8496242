#include "networks/network_wiring.h"

#include "networks/network_menu.h"
#include "shell/error_trap.h"
#include "shell/step_back.h"

namespace kora {

namespace {

// The place must return only when the user leaves the geobase menu.
void addPlace(Session& s, const char* label, void (*dialogue)(Session&)) {
  addContinuePlace(s, label, false, [dialogue](Session& ss) {
    if (dialogue != nullptr) {
      runMenuOption(ss, [&] { dialogue(ss); });
    }
    runNetworkMenu(ss);
    if (ss.geobaseMenu) {
      ss.geobaseMenu(ss);
    }
  });
}

}  // namespace

void wireNetworks(Session& s) {
  s.geobaseMenuEntries[5] = runNetworkMenu;
  addPlace(s, "1.5", nullptr);
  addPlace(s, "1.51", createNetworkFile);
  addPlace(s, "1.52", createLinkageFile);
}

}  // namespace kora
