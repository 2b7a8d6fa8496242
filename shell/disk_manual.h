#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/session.h"

namespace kora {

// The disk manual: ten pages of 22 shown rows, kept in KORA.MAN as fixed
// records of 79 CP437 characters (no line ends), 25 records a page.
inline constexpr const char* ManualFileName = "KORA.MAN";
inline constexpr int ManualRecordLength = 79;
inline constexpr int ManualRecordsPerPage = 25;
inline constexpr int ManualShownRows = 22;
inline constexpr int ManualPageCount = 10;
inline constexpr int ManualRecordCount = ManualRecordsPerPage * ManualPageCount;

// Records 1 to 250 of the manual file's bytes. A file too short to hold
// them all is error 62 at `location`, as reading past the end of any file
// is; bytes beyond record 250 are not used.
std::vector<std::string> parseManualFile(std::string_view bytes, int location);

// Main-menu option 6: the page menu, each page and its print question;
// RETURN at the page menu goes back to the main menu.
void runDiskManual(Session& s);

// F1 at a menu: the manual page on that menu's subsystem, shown like a page
// of the manual; after the print question the screen is put back exactly as
// it was, bottom line included.
void showMenuHelp(Session& s);

// The page that F1 shows for a menu with this section label.
int helpPageFor(std::string_view sectionLabel);

// Puts the disk manual into the main menu (key 6) and F1 at every menu.
void wireDiskManual(Session& s);

}  // namespace kora
