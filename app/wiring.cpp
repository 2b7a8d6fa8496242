#include "app/wiring.h"
#include "geobase/wiring.h"
#include "mapping/wiring.h"
#include "points_networks/network_wiring.h"
#include "points_networks/points_wiring.h"
#include "regression/wiring.h"
#include "variables/wiring.h"

namespace kora {

void wireSubsystems(Session& s) {
  (void)s;
  wireGeobase(s);
  wirePoints(s);
  wireNetworks(s);
  wireVariables(s);
  wireRegression(s);
  wireMapping(s);
}

}  // namespace kora
