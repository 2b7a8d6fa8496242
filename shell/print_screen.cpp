#include "shell/print_screen.h"

#include "shell/screen_ops.h"

namespace kora {

std::string printStamp(const DateTime& t) {
  const std::string date = dateText(t);
  return date.substr(8, 2) + date.substr(0, 2) + date.substr(3, 2) + "/" +
         timeText(t).substr(0, 5);
}

namespace {

// The text screen as 25 rows, then the stamp from column 67 and two empty
// lines, sent to the printer as one printout.
void printTextScreen(Session& s) {
  std::string page;
  for (int row = 1; row <= Screen::Rows; ++row) {
    page += s.screen().rowUtf8(row);
    page += '\n';
  }
  page += std::string(66, ' ') + printStamp(s.machine.clock->now()) + "\n\n\n";
  s.machine.printer->write(page);
}

}  // namespace

void askPrintScreen(Session& s) {
  if (!askYesOnly(s, "Do you want to print the screen -- Y/N?")) {
    return;
  }
  if (!s.machine.printer->ready()) {
    promptKey(s, "Is your printer ready?  Press any key to proceed.");
  }
  beepAndClearBottomLine(s);
  printTextScreen(s);
}

}  // namespace kora
