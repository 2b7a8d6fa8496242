#pragma once

#include <string>

#include "mapping/base_map.h"
#include "mapping/map_window.h"
#include "mapping/overlays.h"
#include "shell/session.h"

namespace kora {

// What one mapping session holds: the base map, the overlays chosen, the
// answers of the base map specification screen and the window as last panned and
// zoomed.
struct MapSession {
  BaseMap base;
  bool variableOverlay = false;
  int pointsOverlay = 0;  // 0 none, 1 drawn, 2 drawn and the first set numbered
  int networkOverlay =
      0;  // 0 none, 1 drawn, 2 drawn and the first network's nodes numbered
  bool labelCoordinates = false;
  bool showRegions = false;
  bool labelRegions = false;
  bool gridLines = false;
  std::string title;  // at most 36 typed characters, with a blank each side
  MapView view;
  ThematicOverlay thematic;
  PointsOverlay points;
  NetworkOverlay networks;

  bool anyOverlay() const {
    return variableOverlay || pointsOverlay != 0 || networkOverlay != 0;
  }
};

// Main-menu option 5: the mapping session. Always ends at the main menu.
void runMappingSession(Session& s);

// The base map specification screen: the title and the questions that set
// the map's options.
void specifyBaseMap(Session& s, MapSession& m);
// The bottom-line questions that choose the regions shown.
void selectRegions(Session& s, BaseMap& base);

// The title as the map shows it: the first 36 characters typed, with a
// blank before and after; an empty title stays empty.
std::string mapTitle(const std::string& typed);

// One yes/no question printed in the text area at `row`, column 1 (no tone,
// no bottom line), answered by one key: Y or y is yes.
bool askInTextArea(Session& s, int row, std::string_view question);

}  // namespace kora
