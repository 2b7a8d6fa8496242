#include "geobase/region_definition.h"

#include <algorithm>

#include "geobase/locations.h"
#include "shell/data_file.h"
#include "shell/errors.h"
#include "shell/file_naming.h"
#include "shell/line_fields.h"
#include "shell/number_form.h"
#include "shell/rounding.h"
#include "shell/screen_ops.h"
#include "shell/step_back.h"
#include "shell/typed_input.h"

namespace kora {

namespace {

void showIntroduction(Session& s) {
  openScreen(s, "1.22", s.state.dataFilePrefix + " REGION DEFINITION");
  locate(s, 5, 1);
  printLine(s, "KORA maps are divided into a number of discrete");
  printLine(s, "(i.e. non-overlapping) regions.");
  printLine(s);
  printLine(s, "Just as when entering the map coordinates, you must define these");
  printLine(s, "regions using a continuous (clockwise or counter-clockwise)");
  printLine(s, "sequence of points.  This time, however, you do not need to enter");
  printLine(s, "the coordinates of each point, just its identifier.");
  printLine(s);
  printLine(s, "You will also have to provide the coordinates of a point near the");
  printLine(s, "centre of each region.  KORA uses these centroids to colour and");
  printLine(s, "label the regions.");
  waitForAnyKey(s);
}

enum class ExistingFile { None, Intact, Broken };

void showIntactReport(Session& s, std::int16_t regions) {
  drawScreenFrame(s);
  locate(s, 3, 1);
  printLine(s, "The existing region definition file appears to be intact");
  printLine(s, "and defines" + numberForm(regions) + "regions.");
}

void showBrokenReport(Session& s, const std::string& fault) {
  drawScreenFrame(s);
  locate(s, 5, 1);
  printLine(s, fault);
  printLine(s);
  printLine(s);
  printLine(s, "The *.REG file is incomplete or its structure is incorrect as");
  printLine(s, "indicated above.  You may replace the existing *.REG and *.PNT");
  printLine(s, "files by answering Y(es) to the prompt below.");
  printLine(s);
  printLine(s, "Otherwise, if you answer N(o), the files will not be changed.");
  printLine(s, "If you do not redefine this region KORA will not be able to");
  printLine(s, "to proceed with data entry, analysis and mapping.");
  printLine(s);
  printLine(s, "You may find it easier to repair the files using either");
  printLine(s, "a word processor or spreadsheet program.  Refer to the");
  printLine(s, "KORA Disk Manual (see the Main Menu) for an explanation of");
  printLine(s, "the *.REG and *.PNT file structure.");
}

// Checks an existing region file and shows what was found. The check
// handles its own read failures; afterwards the program-wide trap is in
// force again.
ExistingFile checkRegionFile(Session& s) {
  beepAndClearBottomLine(s);
  print(s, "Checking data file . . .");
  s.state.errorHandlerInForce = ErrorHandler::RegionFileCheck;
  const std::string name = dataFileName(s, "REG");
  ExistingFile found = ExistingFile::None;
  RegionFileCheckResult result;
  if (dataFileExists(s, name)) {
    try {
      result = checkRegionFileText(readDataFile(s, name, loc::CheckRegionFile));
    } catch (const NumberedError&) {
      result.intact = false;
      result.fault = "The *.REG file header is incomplete.";
    }
    found = result.intact ? ExistingFile::Intact : ExistingFile::Broken;
  }
  s.state.errorHandlerInForce = ErrorHandler::ProgramWideTrap;
  if (found == ExistingFile::Intact) {
    showIntactReport(s, result.regions);
  } else if (found == ExistingFile::Broken) {
    showBrokenReport(s, result.fault);
  }
  return found;
}

// Both questions in the strict pattern; yes to both deletes the region
// file and the centre-point file.
bool replaceExistingFiles(Session& s) {
  if (!askStrict(s, "Do you want to replace the existing *.REG file? (Y/N):  ")) {
    return false;
  }
  if (!askStrict(
          s,
          "This will erase the existing *.REG & *.PNT files.  Are you sure? (Y/N):  ")) {
    return false;
  }
  for (const char* ext : {"REG", "PNT"}) {
    const std::string name = dataFileName(s, ext);
    if (dataFileExists(s, name)) {
      deleteDataFile(s, name, loc::DeleteRegionFiles);
    }
  }
  return true;
}

// Asks until the answer is a whole number in first..last; RETURN alone
// reads 0, and is asked again where 0 is not allowed.
std::int16_t askInRange(Session& s, std::string_view prompt, int first, int last) {
  for (;;) {
    const int row = s.screen().cursorRow();
    if (auto v = askCount(s, prompt, {first, last})) {
      return *v;
    }
    if (first <= 0 && last >= 0) {
      return 0;
    }
    sound(s);
    clearRows(s, row, row);
  }
}

void clearWhenAtRow24(Session& s) {
  if (s.screen().cursorRow() >= 24) {
    clearRows(s, 6, 24);
  }
}

struct DefinedRegion {
  std::vector<std::int16_t> points;
  float centreX = 0;
  float centreY = 0;
};

DefinedRegion askRegion(Session& s, int r, int pointCount) {
  s.state.sectionTitle = "DEFINING REGION " + numberText(r);
  drawScreenFrame(s);
  locate(s, 4, 1);
  DefinedRegion region;
  const std::int16_t n =
      askInRange(s, "How many points define this region ", 0, pointCount);
  printLine(s);
  region.points.reserve(static_cast<std::size_t>(n));
  // The starting point is asked even for a region of no points; it is then
  // not kept, so it is not tested either (a map of no points has none that
  // could pass).
  TypedWork typed(s);
  if (n >= 1) {
    region.points.push_back(
        askInRange(s, "     Enter a starting point for the region: ", 1, pointCount));
    typed.hold();
  } else {
    readLine(s, "     Enter a starting point for the region: ");
  }
  for (int j = 2; j <= n; ++j) {
    clearWhenAtRow24(s);
    region.points.push_back(
        askInRange(s, "     Enter the next sequential point: ", 1, pointCount));
  }
  clearWhenAtRow24(s);
  // A coordinate beyond the 32-bit reals is asked again with a tone: raised
  // here it would end the run on the program-wide trap, with the centre
  // points of the regions before it already appended and no region file.
  const std::vector<float> centre =
      askReals(s, "Enter the coordinates (X,Y) of a point near the centre: ", 2).values;
  region.centreX = centre[0];
  region.centreY = centre[1];
  return region;
}

// The region's record in the scratch file and its line in the centre-point
// file, each appended as soon as the region is complete.
void appendRegion(Session& s, int r, const DefinedRegion& region) {
  DataFileWriter scratch;
  scratch.number(r);
  scratch.number(static_cast<double>(region.points.size()));
  scratch.endLine();
  for (std::int16_t p : region.points) {
    scratch.number(p);
    scratch.endLine();
  }
  const std::string centre = regionCentreFileText({{region.centreX, region.centreY}});
  try {
    s.machine.files.appendTo(dataFileName(s, "$$$"), scratch.bytes());
  } catch (const NumberedError& e) {
    raiseError(e.number, loc::AppendScratchFile);
  }
  try {
    s.machine.files.appendTo(dataFileName(s, "PNT"), centre);
  } catch (const NumberedError& e) {
    raiseError(e.number, loc::AppendRegionCentreFile);
  }
}

void deleteIfThere(Session& s, std::string_view ext, int location) {
  const std::string name = dataFileName(s, ext);
  if (dataFileExists(s, name)) {
    deleteDataFile(s, name, location);
  }
}

// The region file: the header "R, M", then every number of the scratch
// file in order, one a line. The scratch file is deleted afterwards.
void buildRegionFile(Session& s, int regions, int maxPoints) {
  const std::string scratchName = dataFileName(s, "$$$");
  DataFileReader scratch{readDataFile(s, scratchName, loc::ReadScratchFile),
                         loc::ReadScratchFile};
  DataFileWriter out;
  out.number(regions);
  out.number(maxPoints);
  out.endLine();
  while (!scratch.atEnd()) {
    out.number(scratch.readNumber());
    out.endLine();
  }
  writeDataFile(s, dataFileName(s, "REG"), out.bytes(), loc::WriteRegionFile);
  deleteDataFile(s, scratchName, loc::DeleteScratchFile);
}

void defineRegions(Session& s, const MapCoordinates& map) {
  openScreen(s, "1.22", s.state.dataFilePrefix + " REGION DEFINITION");
  locate(s, 5, 1);
  // RETURN, 0 and negative counts leave; more than a count can number is
  // asked again.
  const auto answer = askCount(
      s, "How many regions will you create? (RETURN to exit):  ", {-32768, 32767});
  if (!answer || *answer < 1) {
    return;
  }
  const int regions = *answer;
  // Both files are built from nothing: a scratch file left by a run that
  // was broken off, and the lines of an older centre-point file, would
  // otherwise be taken into the new region definition.
  deleteIfThere(s, "$$$", loc::AppendScratchFile);
  deleteIfThere(s, "PNT", loc::AppendRegionCentreFile);
  int maxPoints = 0;
  TypedWork typed(s);
  try {
    for (int r = 1; r <= regions; ++r) {
      const DefinedRegion region = askRegion(s, r, map.pointCount);
      maxPoints = std::max(maxPoints, static_cast<int>(region.points.size()));
      appendRegion(s, r, region);
      typed.hold();
    }
  } catch (const DialogueLeft&) {
    // The regions appended so far are given up with the rest: neither
    // their scratch file nor a centre-point file without its region file
    // stays behind.
    deleteIfThere(s, "$$$", loc::AppendScratchFile);
    deleteIfThere(s, "PNT", loc::AppendRegionCentreFile);
    throw;
  }
  buildRegionFile(s, regions, maxPoints);
}

}  // namespace

void defineRegionsOption(Session& s, const MapCoordinates& map) {
  showIntroduction(s);
  const ExistingFile found = checkRegionFile(s);
  if (found != ExistingFile::None && !replaceExistingFiles(s)) {
    return;
  }
  defineRegions(s, map);
}

}  // namespace kora
