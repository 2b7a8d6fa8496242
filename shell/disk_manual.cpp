#include "shell/disk_manual.h"

#include "shell/errors.h"
#include "shell/manual_locations.h"
#include "shell/number_form.h"
#include "shell/print_screen.h"
#include "shell/screen_ops.h"

namespace kora {

std::vector<std::string> parseManualFile(std::string_view bytes, int location) {
  constexpr std::size_t Needed =
      static_cast<std::size_t>(ManualRecordCount) * ManualRecordLength;
  if (bytes.size() < Needed) {
    raiseError(err::InputPastEnd, location);
  }
  std::vector<std::string> pages;
  pages.reserve(ManualRecordCount);
  for (int r = 0; r < ManualRecordCount; ++r) {
    std::string record(bytes.substr(static_cast<std::size_t>(r) * ManualRecordLength,
                                    ManualRecordLength));
    // Line ends typed into the file by hand are shown as blanks: a CR
    // would move the rest of the page down on the screen.
    for (char& c : record) {
      if (c == '\r' || c == '\n') {
        c = ' ';
      }
    }
    pages.push_back(std::move(record));
  }
  return pages;
}

namespace {

inline constexpr int ManualLoadingPauseMs = 500;

void loadManualPages(Session& s) {
  std::string bytes;
  try {
    bytes = s.machine.files.readProgramFile(ManualFileName);
  } catch (const NumberedError& e) {
    raiseError(e.number, loc::ReadManualFile);
  }
  s.state.manualPages = parseManualFile(bytes, loc::ManualFileShort);
}

std::string manualErrorMessage(const NumberedError& e) {
  if (e.number == err::FileNotFound) {
    return "The disk manual KORA.MAN was not found.";
  }
  if (e.number == err::InputPastEnd) {
    return "The disk manual KORA.MAN is incomplete.";
  }
  return "The disk manual KORA.MAN cannot be read: error number" + numberText(e.number) +
         " in line" + numberText(e.location) + ".";
}

// Loads the manual on its first use, with the loading message on the bottom
// line. A missing, short or unreadable file is reported there and the
// manual is not marked loaded, so a later visit tries again. Returns
// whether the pages are there.
bool ensureManualLoaded(Session& s) {
  if (s.state.manualLoaded) {
    return true;
  }
  beepAndClearBottomLine(s);
  print(s, "Loading Disk Manual . . . .");
  // Reading the file takes no time a user could see, and a front end shows
  // the screen only at key reads and timed pauses: a short pause lets the
  // message be read.
  s.machine.clock->sleepMs(ManualLoadingPauseMs);
  try {
    loadManualPages(s);
  } catch (const NumberedError& e) {
    promptKey(s, manualErrorMessage(e) + "  Press any key.");
    return false;
  }
  s.state.manualLoaded = true;
  return true;
}

void drawPageMenu(Session& s) {
  setAreaColours(s, Area::Manual);
  openScreen(s, "6.0", "KORA DISK MANUAL");
  locate(s, 5, 1);
  for (const char* line : {
           "Page     1   Introduction to KORA",
           "         2   KORA File Structure",
           "         3   KORA Program Operation",
           "         4   Coordinate Files for Map and Region",
           "         5   Variable and Points Files",
           "         6   Network Files",
           "         7   For Further Information",
           "         8   (Reserved for Future Use)",
           "         9   Minimum System Requirements",
           "         0   Programmers' Notes",
       }) {
    printLine(s, line);
  }
}

// A page fills rows 1 to 22 without a frame; its print question on the
// bottom line is also the pause.
void showManualPage(Session& s, int page) {
  s.screen().clear();
  const auto first = static_cast<std::size_t>(ManualRecordsPerPage * (page - 1));
  for (int k = 1; k <= ManualShownRows; ++k) {
    printAt(s, k, 1, s.state.manualPages[first + static_cast<std::size_t>(k - 1)]);
  }
  askPrintScreen(s);
}

}  // namespace

void runDiskManual(Session& s) {
  if (!ensureManualLoaded(s)) {
    return;
  }
  for (;;) {
    drawPageMenu(s);
    s.state.optionLimit = ManualPageCount;
    if (!readMainLevelOption(s)) {
      return;
    }
    // Key 0, and every key that is not a digit, is the tenth page.
    showManualPage(s, s.state.optionChosen == 0 ? ManualPageCount : s.state.optionChosen);
  }
}

int helpPageFor(std::string_view label) {
  auto startsWith = [&](std::string_view prefix) {
    return label.substr(0, prefix.size()) == prefix;
  };
  if (label == "1.0" || label == "1.1" || startsWith("1.2")) {
    return 4;  // the geobase menu, datafile preparation, coordinates and regions
  }
  if (startsWith("1.3") || startsWith("1.4")) {
    return 5;  // variables, points
  }
  if (startsWith("1.5")) {
    return 6;  // networks
  }
  for (std::string_view analysis : {"2.", "3.", "4.", "5."}) {
    if (startsWith(analysis)) {
      return 3;  // search, regression, location, mapping
    }
  }
  return 1;  // the main menu and the manual's own page menu
}

void showMenuHelp(Session& s) {
  const Screen saved = s.screen();
  const std::string savedPrompt = s.state.bottomPrompt;
  if (ensureManualLoaded(s)) {
    setAreaColours(s, Area::Manual);
    showManualPage(s, helpPageFor(s.state.sectionLabel));
  }
  s.screen().restore(saved);
  s.state.bottomPrompt = savedPrompt;
}

void wireDiskManual(Session& s) {
  s.mainMenuEntries[6] = runDiskManual;
  s.menuHelp = showMenuHelp;
}

}  // namespace kora
