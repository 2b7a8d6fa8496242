#include "geobase/map_data_preparation.h"

#include <optional>

#include "geobase/locations.h"
#include "shell/errors.h"
#include "shell/file_naming.h"
#include "shell/line_fields.h"
#include "shell/replace_question.h"
#include "shell/screen_ops.h"
#include "shell/typed_input.h"

namespace kora {

namespace {

void showIntroduction(Session& s) {
  const std::string& prefix = s.state.dataFilePrefix;
  openScreen(s, "1.1", "DATAFILE PREPARATION");
  locate(s, 5, 1);
  printLine(s,
            "KORA is going to read the " + prefix + ".DAT" + " file you have previously");
  printLine(
      s, "created and convert it to " + prefix + ".COO" + ", which is easier for KORA");
  printLine(s, "to use.");
  printLine(s);
  printLine(s, "In order for KORA to accept your *.DAT file, it must conform to the");
  printLine(s, "following standards:  (1) each point on your map must be represented");
  printLine(s, "by three -- and only three -- numbers (its label, its X-coordinate");
  printLine(s,
            "and its Y-coordinate); (2) all points defining the outer perimeter of the");
  printLine(s, "map must be entered in sequence (clockwise or counter-clockwise)");
  printLine(s, "before any interior points are entered; and (3) there are no other");
  printLine(s, "extraneous data in the file.");
}

// The input file's own error screen. No coordinate file is written.
void showDataErrorScreen(Session& s) {
  s.state.errorHandlerInForce = ErrorHandler::GeobaseFileErrors;
  drawScreenFrame(s);
  locate(s, 5, 1);
  printLine(s, "Sorry!  There appears to be something wrong with your original data");
  printLine(s, "file (" + s.state.dataFilePrefix +
                   ".DAT).  Please check that you entered all the data");
  printLine(s, "correctly and that there is nothing extraneous in the file.  In par-");
  printLine(s, "ticular, make sure that the program you used to create your data");
  printLine(s, "file (e.g. a word processor or spreadsheet program) did not add any");
  printLine(s, "extra characters to the file when you saved it.");
  waitForAnyKey(s);
}

// Reads the input file; any failure once it is open (a triple cut short,
// a label beyond 16 bits, more than MaxMapPoints points) gives no input.
// Failing to open it goes to the handler in force.
std::optional<CoordinateInput> readInputFile(Session& s) {
  std::string bytes = readDataFile(s, dataFileName(s, "DAT"), loc::ReadCoordinateInput);
  s.state.errorHandlerInForce = ErrorHandler::DataFileReading;
  std::optional<CoordinateInput> input;
  try {
    input = parseCoordinateInput(bytes, loc::ReadCoordinateInput);
  } catch (const NumberedError&) {
    return std::nullopt;
  }
  s.state.errorHandlerInForce = ErrorHandler::GeobaseFileErrors;
  return input;
}

// Asks until the answer is a whole number of at least 3.
int askPerimeterCount(Session& s) {
  beepAndClearBottomLine(s);
  locate(s, 17, 1);
  printLine(s, "KORA needs to know how many of the points contained in your *.DAT");
  printLine(s, "file are located on the perimeter of the map.");
  for (;;) {
    clearRows(s, 20, 20);
    if (auto p = askCount(s, "How many points are on the map perimeter? ", {3, 32767})) {
      return *p;
    }
    sound(s);
  }
}

}  // namespace

void prepareMapData(Session& s, GeobaseState& state) {
  showIntroduction(s);
  // Yes replaces the coordinate file: a stray key does not decide it.
  if (!askStrict(s, "Are you ready to proceed -- Y/N? ") ||
      !mayReplaceFile(s, dataFileName(s, "COO"),
                      {FileContents::Count::FirstNumber, "points"})) {
    return;
  }
  beepAndClearBottomLine(s);
  print(s, "Reading " + s.state.dataFilePrefix + ".DAT . . . .");
  std::optional<CoordinateInput> input = readInputFile(s);
  if (!input) {
    showDataErrorScreen(s);
    return;
  }
  const int perimeter = askPerimeterCount(s);
  if (input->count() < perimeter) {
    showDataErrorScreen(s);
    return;
  }

  clearRows(s, 17, 20);
  printLine(s, "KORA also needs to know what scale and scale unit to associate with");
  printLine(s, "your map.");
  printLine(s);
  MapCoordinates map;
  map.scaleUnit =
      FieldCursor(readLine(s, "Enter the scale unit (kilometres, miles, etc.): ")).text();
  printLine(s);
  // The answer multiplies every grid length, so the question asks for it
  // in that sense; 0 and negative factors are asked again.
  map.scaleFactor =
      askPositiveReal(s, "How many scale units are equal to one map grid unit: ");

  beepAndClearBottomLine(s);
  print(s, "Writing " + s.state.dataFilePrefix + ".COO . . . .");
  const int n = input->count();
  map.pointCount = static_cast<std::int16_t>(n);
  map.perimeterCount = static_cast<std::int16_t>(perimeter);
  map.label.resize(static_cast<std::size_t>(n) + 1);
  map.x.assign(1, 0.0f);
  map.y.assign(1, 0.0f);
  map.x.insert(map.x.end(), input->x.begin(), input->x.end());
  map.y.insert(map.y.end(), input->y.begin(), input->y.end());
  writeCoordinateFile(s, map, loc::WriteCoordinateFile);
  state.coordinates.discard();
}

}  // namespace kora
