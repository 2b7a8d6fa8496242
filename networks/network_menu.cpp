/*
 * Runs the network files menu and two of its dialogues, which type in a network's node coordinates
 * and its node weights. Each dialogue picks a file name, gathers one entry per node into vectors,
 * and writes the file only after the user accepts the entries. The menu loop comes back after each
 * option until its option reader reports that the user is leaving. Screen, option and file name
 * state is shared through the session.
 */
#include "networks/network_menu.h"

#include <string>
#include <vector>

#include "networks/network_files.h"
#include "points/points_map_scale.h"
#include "shell/file_naming.h"
#include "shell/number_form.h"
#include "shell/replace_question.h"
#include "shell/screen_ops.h"
#include "shell/step_back.h"
#include "shell/typed_input.h"

namespace kora {

namespace {

const char* const ExtensionPrompt = "Press the last character of the filename extension you want: ";

void showNetworkMenu(Session& s) {
  openScreen(s, "1.5", "NETWORK FILES");
  locate(s, 5, 1);
  for (const char* line : {
           "KORA allows you to create several different network files for a",
           "given map data file.",
           "",
           "For each network file, KORA lets you create one or more linkage",
           "files.  These files specify the details of the links between the",
           "points in a network file.",
           "",
           "Note that, when you create a linkage file, the computer creates a",
           "corresponding Distance and Distance Matrix files for use in gravity",
           "modeling (Option 3.2), finding optimum locations (Option 4.2) and",
           "finding the shortest path (Option 4.3).",
           "",
           "Please select one of the following options:",
           "",
       }) {
    printLine(s, line);
  }
  printOptionLines(s, {
      "          1  Create a Network File",
      "          2  Create a Linkage File for an Existing Network File",
      "          3  Create a Nodes Weights File",
  });
}

// "For node no 7 , ..." entries from row 7, 17 to a page.
void startEntryPage(Session& s) {
  // The heading and a blank line from row 5 put the first entry on row 7. With one row per entry,
  // nodes 1 to 17 fill rows 7 to 23, and node 18 finds the cursor on row 24.
  if (s.screen().cursorRow() == 24) {
    clearRows(s, 7, 24);
  }
}

// The node count, on the bottom line, until it is at least 1.
int askNodeCount(Session& s, const std::string& name) {
  beepAndClearBottomLine(s);
  for (;;) {
    // The upper limit is the largest value of the 16-bit node numbers and record count in a
    // network file.
    const auto n = askCount(s, "How many nodes do you want in " + name, {1, 32767, false});
    if (n) {
      return *n;
    }
    sound(s);
    clearRows(s, BottomRow, BottomRow);
  }
}

}  // namespace

void runNetworkMenu(Session& s) {
  setAreaColours(s, Area::Geobase);
  for (;;) {
    showNetworkMenu(s);
    s.state.optionLimit = 3;
    // An option number below 1 is read again without redrawing the menu.
    do {
      if (!readSubmenuOption(s)) {
        return;
      }
    } while (s.state.optionChosen < 1);
    runMenuOption(s, [&] {
      switch (s.state.optionChosen) {
        case 1: createNetworkFile(s); break;
        case 2: createLinkageFile(s); break;
        default: createNodesWeightsFile(s); break;
      }
    });
  }
}

void createNetworkFile(Session& s) {
  openScreen(s, "1.51", "NETWORK FILE CREATION");
  if (askYesOnly(s, "Do you want to see a list of existing network files -- Y/N? ")) {
    locate(s, 5, 1);
    printLine(s, "Here is a list of existing network files:");
    printLine(s);
    listFilesOfKind(s, ".NW?");
  }
  // A network file states its node count as its first number; a weights file has no count line, so
  // there the lines are counted instead.
  const std::string name = pickFileToWrite(s, ExtensionPrompt, "NW",
                                          {FileContents::Count::FirstNumber, "nodes"});
  const int n = askNodeCount(s, name);

  drawScreenFrame(s);
  locate(s, 5, 1);
  printLine(s, "Creating network file " + s.state.defaultStem + ".NW" + name.back() + ": ");
  printLine(s);
  std::vector<float> x;
  std::vector<float> y;
  TypedWork typed(s);
  for (int i = 1; i <= n; ++i) {
    startEntryPage(s);
    // The number form brings its own spaces, so the text around it has none: node 7 shows as "no 7
    // ,".
    const TypedReals xy =
        askReals(s, "For node no" + numberForm(i) + ", enter the X,Y coordinates:  ", 2);
    x.push_back(xy.values[0]);
    y.push_back(xy.values[1]);
    typed.hold();
  }
  // Declining drops the typed points and leaves before anything is written.
  if (!askNoOnly(s, "Are these all okay as entered -- Y/N? ")) {
    return;
  }
  // The scale is read before the write starts, so an error raised here leaves the network file
  // unwritten.
  MapScale scale = readMapScale(s, loc::NetworkMapScale);
  // Nodes get their numbers from the order of typing: x[0] and y[0] become node 1.
  writeNetworkFile(s, name, NetworkFile::numbered(x, y, std::move(scale)));
}

void createNodesWeightsFile(Session& s) {
  for (;;) {
    openScreen(s, "1.53", "CREATING A NODES WEIGHTS FILE");
    locate(s, 5, 1);
    printLine(s, "Nodes weights files are used in KORA Option 4.2 to 'weight' the");
    printLine(s, "relative importance of nodes in a network for determining optimum");
    printLine(s, "location in relation to those nodes.");
    if (!askNoOnly(s, "Do you want to proceed with this option -- Y/N? ")) {
      return;
    }
    locate(s, 8, 1);
    printLine(s, "Here is a list of existing network files:");
    printLine(s);
    listFilesOfKind(s, ".NW?");
    const std::string network =
        chooseExistingFile(s, ExtensionPrompt, "NW", loc::ReadNetworkNodeCount);
    // Only the header's node count is needed, so the node records are not parsed. It also fixes
    // the length of the weights file, which has no count of its own.
    const int n = readNetworkNodeCount(s, network);

    drawScreenFrame(s);
    locate(s, 5, 1);
    printLine(s, "Entering weights for" + numberForm(n) + "nodes: ");
    printLine(s);
    std::vector<float> weights;
    TypedWork typed(s);
    for (int i = 1; i <= n; ++i) {
      startEntryPage(s);
      weights.push_back(askReal(s, "For node no" + numberForm(i) + ", enter the desired weight: "));
      typed.hold();
    }
    if (!askNoOnly(s, "Are these weights okay as entered -- Y/N? ")) {
      // Starts the whole dialogue over, including the choice of network, with an empty weights
      // vector. The earlier question is the way out without writing.
      continue;
    }
    // The kind of the file to be written, which the question is about.
    printAt(s, 24, 1, "The nodes weights filename will be " + s.state.dataFilePrefix + ".WN?");
    const std::string name =
        pickFileToWrite(s, "Enter the last character of the filename extension you want: ",
                        "WN", {FileContents::Count::Lines, "weights"});
    beepAndClearBottomLine(s);
    print(s, "Writing file " + name + " . . . .");
    writeNodesWeightsFile(s, name, weights);
    return;
  }
}

}  // namespace kora
