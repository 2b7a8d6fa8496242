#include "mapping/map_display.h"
#include "shell/screen_ops.h"

namespace kora {

void drawMap(Session& s, const MapSession& m) {
  (void)s;
  (void)m;
}

void drawLegends(Session& s, const MapSession& m) {
  (void)s;
  (void)m;
}

void showTextScreen(Session& s) { setAreaColours(s, Area::Mapping); }

}  // namespace kora
