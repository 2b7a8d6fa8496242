#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace kora {

// Which handler a raised error goes to.
enum class ErrorHandler {
  ProgramWideTrap,    // the technical-problem screen, then the end of the run
  GeobaseFileErrors,  // a plain message, then back to a menu
  DataFileReading,    // the datafile preparation's own data-error screen
  RegionFileCheck,    // the region-file check handles its own read failures
};

// The one program-wide state, alive for the whole run.
struct RunState {
  bool graphicsAvailable = false;
  std::string defaultDrive;    // the drive key followed by ":"
  std::string defaultStem;     // path and file name without extension
  std::string dataFilePrefix;  // defaultDrive + defaultStem
  std::string sectionLabel;    // "1.0", "2.1" ...; empty for the main menu
  std::string sectionTitle;
  std::string bottomPrompt;
  Key lastKey;
  std::int16_t optionLimit = 0;
  std::int16_t optionChosen = 0;
  ErrorHandler errorHandlerInForce = ErrorHandler::ProgramWideTrap;
  // How many guards of typed, unsaved work are held (shell/step_back.h).
  int typedWorkHeld = 0;
  // The disk manual, loaded on its first use and kept for the run: records
  // 1 to 250 of 79 characters at indices 0 to 249.
  bool manualLoaded = false;
  std::vector<std::string> manualPages;
};

}  // namespace kora
