#include "geobase/geobase_menus.h"

#include "geobase/coordinate_listings.h"
#include "geobase/interaction_dialogue.h"
#include "geobase/locations.h"
#include "geobase/region_definition.h"
#include "geobase/spatial_characteristics.h"
#include "shell/error_trap.h"
#include "shell/file_naming.h"
#include "shell/screen_ops.h"
#include "shell/step_back.h"

namespace kora {

namespace {

void drawGeobaseMenu(Session& s) {
  setAreaColours(s, Area::Geobase);
  openScreen(s, "1.0", "GEOBASE FORMATION");
  locate(s, 5, 1);
  printOptionLines(s, {
                          "          1  Prepare Map Data File for KORA",
                          "          2  Display Coordinates & Define Regions",
                          "          3  Create/Analyze Regional Variables File",
                          "          4  Create/Edit Points File",
                          "          5  Create Network File",
                      });
}

void drawCoordinatesMenu(Session& s) {
  openScreen(s, "1.2", "MAP COORDINATES & REGION DEFINITION");
  locate(s, 5, 1);
  printOptionLines(
      s, {
             "          1  List Map Coordinates",
             "          2  Define Regions",
             "          3  List Map Coordinates by Region",
             "          4  Create Regional Interaction File",
             "          5  Calculate Centroids and Other Spatial Characteristics",
         });
}

// Loads the coordinate set when none is held. Returns false when the file
// could not be read and the geobase handler has reported it: the handler's
// place for this menu is the menu itself, which would fail again at once,
// so the user is taken back to the geobase menu instead, with the drive and
// stem to be asked again there (a mistyped stem is the usual cause).
bool loadCoordinates(Session& s, GeobaseState& state) {
  if (state.coordinates.held() && state.prefix == s.state.dataFilePrefix) {
    return true;
  }
  state.coordinates.discard();
  try {
    state.coordinates = readCoordinateFile(s, loc::ReadCoordinateFile);
    state.prefix = s.state.dataFilePrefix;
  } catch (const NumberedError& e) {
    state.coordinates.discard();
    if (s.state.errorHandlerInForce != ErrorHandler::GeobaseFileErrors &&
        !err::isFileError(e.number)) {
      throw;
    }
    showGeobaseFileError(s, e);
    s.state.defaultStem.clear();
    s.state.dataFilePrefix.clear();
    return false;
  }
  MapCoordinates& map = state.coordinates;
  if (map.held()) {
    map.x[0] = map.x[1];
    map.y[0] = map.y[1];
  }
  return true;
}

}  // namespace

void runGeobaseMenu(Session& s, GeobaseState& state) {
  for (;;) {
    drawGeobaseMenu(s);
    s.state.optionLimit = 5;
    int option = 0;
    do {
      if (!readMainLevelOption(s)) {
        return;
      }
      if (s.state.lastKey == keys::F2) {
        // Another map: the drive and stem asked again, and the coordinates
        // of the old map no longer held. ESC keeps the map in use.
        runMenuOption(s, [&] {
          askDriveAndStem(s);
          state.coordinates.discard();
        });
      }
      option = s.state.optionChosen;
    } while (option < 1 || !s.geobaseMenuEntries[static_cast<std::size_t>(option)]);
    runMenuOption(s, [&] {
      ensureStem(s);
      if (option == 4 || option == 5) {
        // The points and networks menus reuse the coordinate tables.
        state.coordinates.discard();
      }
      s.geobaseMenuEntries[static_cast<std::size_t>(option)](s);
    });
  }
}

void runCoordinatesMenu(Session& s, GeobaseState& state) {
  for (;;) {
    drawCoordinatesMenu(s);
    if (!loadCoordinates(s, state)) {
      return;
    }
    s.state.optionLimit = 5;
    do {
      if (!readSubmenuOption(s)) {
        return;
      }
    } while (s.state.optionChosen < 1);
    const MapCoordinates& map = state.coordinates;
    runMenuOption(s, [&] {
      switch (s.state.optionChosen) {
        case 1:
          listMapCoordinates(s, map);
          break;
        case 2:
          defineRegionsOption(s, map);
          break;
        case 3:
          listRegionCoordinates(s, map);
          break;
        case 4:
          createInteractionFile(s);
          break;
        default:
          computeSpatialCharacteristics(s, map);
          break;
      }
    });
  }
}

}  // namespace kora
