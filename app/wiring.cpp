#include "app/wiring.h"
#include "geobase/wiring.h"
#include "points_networks/points_wiring.h"
#include "regression/wiring.h"
#include "shell/disk_manual.h"
#include "variables/wiring.h"

namespace kora {

void wireSubsystems(Session& s) {
  (void)s;
  wireGeobase(s);
  wirePoints(s);
  wireVariables(s);
  wireRegression(s);
  wireDiskManual(s);
}

}  // namespace kora
