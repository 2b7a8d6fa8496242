#include "mapping/map_session.h"

#include "mapping/map_display.h"
#include "mapping/overlay_dialogues.h"
#include "shell/file_naming.h"
#include "shell/screen_ops.h"
#include "shell/step_back.h"

namespace kora {

namespace {

void showIntroduction(Session& s) {
  setAreaColours(s, Area::Mapping);
  openScreen(s, "5.0", "MAPPING");
  locate(s, 5, 1);
  for (std::string_view line : {
           "KORA can produce eight different kinds of maps, including a base map",
           "(with or without regional boundaries) and seven other maps based on",
           "all possible combinations of the following overlays:",
           "",
           "          (a)  variables",
           "          (b)  points",
           "          (c)  networks",
           "",
           "KORA first loads in the base map data and then asks you which (if",
           "any) overlays you want to map on to the base map.",
           "",
           "Note that, for base maps without overlays, you can choose to have",
           "the map coordinates labeled.  Similarly, for points and networks,",
           "you can choose to have the points and nodes labeled (but only for",
           "the first set of points or network if more than one is displayed).",
       }) {
    printLine(s, line);
  }
}

void showLoadingMessage(Session& s) {
  openScreen(s, "5.0", "MAPPING");
  beepAndClearBottomLine(s);
  print(s, "Loading base map data. . . .");
}

void dropOverlays(MapSession& m) {
  m.variableOverlay = false;
  m.pointsOverlay = 0;
  m.networkOverlay = 0;
  m.thematic = {};
  m.points = {};
  m.networks = {};
}

// The overlay choice and the dialogues it leads to; false when the user
// quit the thematic dialogue.
bool chooseOverlays(Session& s, MapSession& m) {
  dropOverlays(m);
  m.labelCoordinates = false;
  m.base.partialSelection = false;
  if (!askNoOnly(s, "Do you want to add any overlays -- Y/N? ")) {
    return true;
  }
  if (chooseThematicVariable(s, m) == ThematicOutcome::Quit) {
    return false;
  }
  choosePointsOverlay(s, m);
  chooseNetworkOverlay(s, m);
  return true;
}

// The base map specification screen, the map and its legends, again as long as the user
// asks to see the map again.
void showMapUntilDone(Session& s, MapSession& m) {
  for (;;) {
    specifyBaseMap(s, m);
    drawMap(s, m);
    panZoomLoop(s, m);
    drawLegends(s, m);
    if (!askYesOnly(s, " Display map again -- Y/N? ")) {
      return;
    }
    showTextScreen(s);
  }
}

}  // namespace

void runMappingSession(Session& s) {
  for (;;) {
    showIntroduction(s);
    if (!askNoOnly(s, "Do you want to proceed -- Y/N? ")) {
      return;
    }
    // ESC in the dialogues below comes back to the introduction, as
    // quitting the thematic dialogue does.
    bool done = false;
    runMenuOption(s, [&] {
      askDriveAndStem(s);
      showLoadingMessage(s);
      MapSession m;
      m.base = loadBaseMap(s);
      // Quitting the thematic dialogue goes back to the introduction, and
      // the base map is loaded anew.
      while (chooseOverlays(s, m)) {
        m.view = initialiseWindow(m.base.extent);
        showMapUntilDone(s, m);
        dropOverlays(m);
        const bool again = askYesOnly(s, " Same base map, new overlays -- Y/N? ");
        showTextScreen(s);
        if (!again) {
          done = true;
          return;
        }
      }
    });
    if (done) {
      return;
    }
  }
}

}  // namespace kora
