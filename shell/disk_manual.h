#pragma once

#include <string>
#include <string_view>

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
