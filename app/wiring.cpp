#include "app/wiring.h"
#include "points_networks/points_wiring.h"

namespace kora {

void wireSubsystems(Session& s) {
  (void)s;
  wirePoints(s);
}

}  // namespace kora
