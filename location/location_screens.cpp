#include "location/location_screens.h"

#include <string>

#include "networks/network_files.h"
#include "shell/file_naming.h"
#include "shell/picture.h"
#include "shell/screen_ops.h"

namespace kora {

void showColumnTable(Session& s, int count, int width,
                     const std::function<std::string(int)>& entry,
                     const std::function<void()>& betweenPages) {
  for (int i = 1; i <= count; ++i) {
    const int onPage = (i - 1) % TableEntriesPerPage;
    if (onPage == 0 && i > 1) {
      betweenPages();
      clearRows(s, 8, 8 + TableRowsPerColumn - 1);
    }
    printAt(s, 8 + onPage % TableRowsPerColumn, 1 + width * (onPage / TableRowsPerColumn),
            entry(i));
  }
}

ChosenLinkage chooseLinkage(Session& s, int clearFrom, int networkLocation,
                            int linkageLocation) {
  printLine(s, "Here are the available network files:");
  printLine(s);
  listFilesOfKind(s, ".NW?");
  ChosenLinkage chosen;
  chooseExistingFile(s, ExtensionPrompt, "NW", networkLocation);
  chosen.network = s.state.lastKey;
  // A replacement of a linkage's files that a stop interrupted is finished
  // before they are listed.
  settleNetworkLinkages(s, chosen.network.front(), linkageLocation);
  clearRows(s, clearFrom, 23);
  printLine(s, "Here are the link files for the network you have chosen:");
  listFilesOfKind(s, ".L" + chosen.network + "?");
  chosen.matrixName =
      chooseExistingFile(s, ExtensionPrompt, "X" + chosen.network, linkageLocation);
  chosen.linkage = s.state.lastKey;
  return chosen;
}

void printThreeTimes(Session& s, int row, std::string_view text) {
  const std::string t(text);
  printAt(s, row, 1, t + t + t);
}

std::string valueLine(std::string_view label, bool defined, double value) {
  return std::string(label) + (defined ? formatPicture("###.##", {value}) : "undefined");
}

}  // namespace kora
