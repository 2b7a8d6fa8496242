/*
 * Passes the session to the wiring function of each subsystem in one fixed order, before
 * runProgram starts. A new subsystem is connected by including its header and adding its call to
 * this list.
 */
#include "app/wiring.h"
#include "autocorrelation/wiring.h"
#include "geobase/wiring.h"
#include "location/wiring.h"
#include "mapping/wiring.h"
#include "networks/network_wiring.h"
#include "points/points_wiring.h"
#include "regression/wiring.h"
#include "search/wiring.h"
#include "shell/disk_manual.h"
#include "spatial_regression/wiring.h"
#include "variables/wiring.h"

namespace kora {

void wireSubsystems(Session& s) {
  (void)s;
  wireGeobase(s);
  wirePoints(s);
  wireNetworks(s);
  wireVariables(s);
  wireSearch(s);
  wireRegression(s);
  wireAutocorrelation(s);
  wireSpatialRegression(s);
  wireLocation(s);
  wireDiskManual(s);
  wireMapping(s);
}

}  // namespace kora
