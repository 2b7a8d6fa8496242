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
std::string stampLine(const std::string& stamp) {
  return std::string(66, ' ') + stamp + "\n\n\n";
}

void printTextScreen(Session& s) {
  std::string page;
  for (int row = 1; row <= Screen::Rows; ++row) {
    page += s.screen().rowUtf8(row);
    page += '\n';
  }
  page += stampLine(printStamp(s.machine.clock->now()));
  s.machine.printer->write(page);
}

// The graphics screen is saved as an image named by the stamp's moment,
// KORA-yymmdd-hhmm-N.png; the printout names it, then carries the stamp.
void printGraphicsScreen(Session& s) {
  const std::string stamp = printStamp(s.machine.clock->now());
  const std::string stem =
      "KORA-" + stamp.substr(0, 6) + "-" + stamp.substr(7, 2) + stamp.substr(10, 2);
  const std::string name = s.machine.printer->saveImage(s.machine.graphics, stem);
  const std::string line =
      name.empty() ? "Graphics screen: not saved" : "Graphics screen: " + name;
  s.machine.printer->write(line + "\n" + stampLine(stamp));
}

}  // namespace

void askPrintScreen(Session& s) {
  // ESC is no here, as every key but Y: the listing or map goes on.
  const Key& key = promptKey(s, "Do you want to print the screen -- Y/N?");
  if (key != "Y" && key != "y") {
    return;
  }
  if (!s.machine.printer->ready()) {
    promptKey(s, "Is your printer ready?  Press any key to proceed.");
  }
  beepAndClearBottomLine(s);
  if (s.machine.graphics.shown()) {
    printGraphicsScreen(s);
  } else {
    printTextScreen(s);
  }
}

}  // namespace kora
