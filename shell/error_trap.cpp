#include "shell/error_trap.h"

#include "shell/main_menu.h"
#include "shell/number_form.h"
#include "shell/screen_ops.h"

namespace kora {

void technicalProblemTrap(Session& s, const NumberedError& e) {
  // An error while a map is shown ends on the text screen, where the
  // message can be read in full.
  s.machine.graphics.hide();
  s.screen().clear();
  locate(s, 7, 20);
  printLine(s, "A TECHNICAL PROBLEM . . . .");
  locate(s, 10, 1);
  printLine(s, "It appears that there is some unanticipated difficulty in running");
  printLine(s, "KORA on your system.  There are various sources of possible diffi-");
  printLine(s, "culty related to both the hardware (ROM, RAM, video monitor/adapter,");
  printLine(s, "printer, etc.) and the software (particularly the operating system).");
  printLine(s,
            "ERROR NUMBER " + numberForm(e.number) + "IN LINE" + numberForm(e.location));
  printLine(s, "For further information, send complete details of your system to:");
  printLine(s);
  printLine(s, "The KORA project, Veldmark Software Workshop");
  printLine(s, "14 Survey Lane, Veldmark VM1 4GS");
  endProgram(s, 1);
}

std::string geobaseErrorMessage(const RunState& state, const NumberedError& e) {
  switch (e.number) {
    case err::FileNotFound:
      return "Specified file(s) not found on drive " + state.defaultDrive + ".";
    case err::DiskFull:
      return "Disk full -- cannot save this file.";
    case err::InputPastEnd:
      return "File has insufficient data.";
    case err::BadFileName:
      return "Not a legitimate filename.";
    case err::WriteProtected:
      return "Disk write protected -- cannot save file.";
    case err::CannotRead:
      return "File cannot be opened for reading.";
    default:
      return "Error number " + numberText(e.number) + " in line " +
             numberText(e.location) + ".";
  }
}

namespace {

// Exact labels first, then the longest matching prefix.
const ContinuePlace* findPlace(const Session& s, const std::string& label) {
  const ContinuePlace* best = nullptr;
  for (const auto& place : s.continuePlaces) {
    if (!place.prefix && place.label == label) {
      return &place;
    }
    if (place.prefix && label.starts_with(place.label) &&
        (best == nullptr || place.label.size() > best->label.size())) {
      best = &place;
    }
  }
  return best;
}

}  // namespace

void showGeobaseFileError(Session& s, const NumberedError& e) {
  promptKey(s, geobaseErrorMessage(s.state, e) + "  Press any key.");
}

Dialogue reportGeobaseFileError(Session& s, const NumberedError& e) {
  // The message is longer than the map screen's 40 columns: it is shown on
  // the text screen, as every menu the run continues at is.
  s.machine.graphics.hide();
  showGeobaseFileError(s, e);
  if (const ContinuePlace* place = findPlace(s, s.state.sectionLabel)) {
    return place->resume;
  }
  // A section without a place of its own: the drive and stem are asked
  // again at the next menu that needs them.
  s.state.defaultStem.clear();
  s.state.dataFilePrefix.clear();
  if (s.geobaseMenu) {
    return s.geobaseMenu;
  }
  return {};
}

Dialogue handleRaisedError(Session& s, const NumberedError& e) {
  // A file that is missing, misnamed or unreadable is a user's slip, not a
  // fault of the program: it never ends the run.
  if (s.state.errorHandlerInForce == ErrorHandler::ProgramWideTrap &&
      !err::isFileError(e.number)) {
    technicalProblemTrap(s, e);
  }
  return reportGeobaseFileError(s, e);
}

void addContinuePlace(Session& s, std::string label, bool prefix, Dialogue resume) {
  s.continuePlaces.push_back({std::move(label), prefix, std::move(resume)});
}

}  // namespace kora
