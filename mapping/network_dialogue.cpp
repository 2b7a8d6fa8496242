#include "mapping/dialogue_steps.h"
#include "mapping/locations.h"
#include "mapping/overlay_dialogues.h"
#include "networks/network_files.h"
#include "platform/numbered_error.h"
#include "shell/file_naming.h"
#include "shell/screen_ops.h"

namespace kora {

namespace {

void openNetworkScreen(Session& s) { openScreen(s, "5.3", "NETWORK OVERLAY"); }

using Network = NetworkOverlay::Network;

std::vector<Network> chooseNetworkFiles(Session& s) {
  locate(s, 5, 1);
  printLine(s, "Here are the available network files:");
  printLine(s);
  listFilesOfKind(s, ".NW?");
  printLine(s);
  const int count =
      promptDigit(s, "How many of these files do you want to use (1-9)? ", 1, 9);
  std::vector<Network> nets(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    nets[static_cast<std::size_t>(i - 1)].networkFile =
        chooseExistingFile(s, filePrompt(i), "NW", maploc::ReadNetworkFile);
  }
  for (auto& net : nets) {
    const std::string c(1, net.networkFile.back());
    // A replacement of a linkage's files that a stop interrupted is
    // finished before they are listed.
    settleNetworkLinkages(s, c.front(), maploc::ReadLinkageFile);
    openNetworkScreen(s);
    locate(s, 5, 1);
    printLine(s, "Network " + net.networkFile + " has the following link files:");
    printLine(s);
    listFilesOfKind(s, ".L" + c + "?");
    printLine(s);
    net.linkageFile = chooseExistingFile(
        s, "Press the last character of the filename extension you want. ", "L" + c,
        maploc::ReadLinkageFile);
    beepAndClearBottomLine(s);
    net.label = cutLabel(readLine(s, "Enter a label for this network (max 15 char): "));
  }
  return nets;
}

void showChosenFiles(Session& s, const std::vector<Network>& nets) {
  openNetworkScreen(s);
  locate(s, 5, 1);
  printLine(s, "You have selected the following network files:");
  printLine(s);
  for (const auto& net : nets) {
    print(s, "     " + net.networkFile + " with links file " + net.linkageFile);
    printAt(s, s.machine.text().cursorRow(), 60, net.label);
    printLine(s);
  }
}

// Says on the bottom line that a file of a network cannot be read and
// that the network is left off the map; the map is drawn without it.
void sayLeftOff(Session& s, const std::string& name) {
  std::string text = name + " cannot be read: left off the map.  Press any key.";
  if (text.size() > 79) {
    text = "A network file cannot be read: left off the map.  Press any key.";
  }
  promptKey(s, text);
}

// The network's nodes and links; false (said on the bottom line) when one
// of its files is malformed, a count negative or a number beyond its
// field, say. The second header number of the network file is not used.
bool loadNetwork(Session& s, Network& net) {
  showBusy(s, "Loading data for " + net.label + ". . . .");
  NetworkFile file;
  try {
    file = readNetworkFile(s, net.networkFile, maploc::ReadNetworkFile,
                           HighestNode::NotUsed);
  } catch (const NumberedError&) {
    sayLeftOff(s, net.networkFile);
    return false;
  }
  std::vector<LinkRecord> links;
  try {
    links = readLinkageFile(s, net.linkageFile, maploc::ReadLinkageFile);
  } catch (const NumberedError&) {
    sayLeftOff(s, net.linkageFile);
    return false;
  }
  for (const auto& node : file.nodes) {
    net.nodeNumbers.push_back(node.number);
    net.x.push_back(node.x);
    net.y.push_back(node.y);
  }
  // Links join the a-th and b-th node records, by position in the file.
  for (const auto& link : links) {
    net.links.push_back({link.start, link.end});
  }
  return true;
}

}  // namespace

void chooseNetworkOverlay(Session& s, MapSession& m) {
  for (;;) {
    m.networkOverlay = 0;
    m.networks = {};
    openNetworkScreen(s);
    if (!askYesOnly(s, "Do you want to map any networks -- Y/N? ")) {
      return;
    }
    std::vector<Network> nets = chooseNetworkFiles(s);
    showChosenFiles(s, nets);
    if (!askNoOnly(s, "Is this what you want -- Y/N? ")) {
      continue;
    }
    showBusy(s, "Loading network data. . . .");
    for (auto& net : nets) {
      if (loadNetwork(s, net)) {
        m.networks.networks.push_back(std::move(net));
      }
    }
    m.networkOverlay = m.networks.networks.empty() ? 0 : 1;
    return;
  }
}

}  // namespace kora
