// Option 1.52: the links typed, the linkage file, and from it the distance
// file and the distance-matrix file, with the network's check.
#include <cmath>
#include <string>
#include <vector>

#include "platform/numbered_error.h"
#include "networks/distance_file_build.h"
#include "networks/distance_matrix_build.h"
#include "networks/network_files.h"
#include "networks/network_menu.h"
#include "shell/errors.h"
#include "shell/file_naming.h"
#include "shell/number_form.h"
#include "shell/rounding.h"
#include "shell/replace_question.h"
#include "shell/screen_ops.h"
#include "shell/typed_input.h"

namespace kora {

namespace {

const char* const ExtensionPrompt = "Press the last character of the filename extension you want: ";
// The directed records while the links are read, in the program's current
// directory.
const char* const ScratchLinkFileName = "TEMP.$$$";

struct ChosenNetwork {
  std::string name;
  char character = '?';
  NetworkFile file;
};

ChosenNetwork chooseNetwork(Session& s) {
  ChosenNetwork net;
  net.name = chooseExistingFile(s, ExtensionPrompt, "NW", loc::ReadNetworkFile);
  net.character = net.name.back();
  net.file = readNetworkFile(s, net.name);
  return net;
}

void offerLinkageListing(Session& s, const ChosenNetwork& net) {
  if (!askYesOnly(s, "Do you want a list of existing linkage files for this network? ")) {
    return;
  }
  clearRows(s, 8, 24);
  locate(s, 8, 1);
  printLine(s, "Here is a list of linkage files for " + net.name);
  printLine(s);
  printLine(s);
  listFilesOfKind(s, std::string(".L") + net.character + "?");
}

char chooseLinkageCharacter(Session& s, const ChosenNetwork& net) {
  printAt(s, 24, 1,
          "The linkage filename will be " + s.state.dataFilePrefix + ".L" + net.character + "?");
  // The distance and distance-matrix files of the linkage are made anew
  // with it: the question about the linkage file stands for all three.
  return pickFileToWrite(s, ExtensionPrompt, std::string("L") + net.character,
                         {FileContents::Count::FirstNumber, "links"})
      .back();
}

int askLinkCount(Session& s, const std::string& shownName, int highestNode) {
  beepAndClearBottomLine(s);
  // RETURN alone is a linkage of no links. A network without nodes can
  // take no link, so no link could be typed that would be accepted.
  const int most = highestNode >= 1 ? 32767 : 0;
  return askCount(s, "How many Links will there be in " + shownName, {0, most, false})
      .value_or(0);
}

// A typed link names two nodes of the network (1..M) and a direction code
// that fits a 16-bit integer; anything else is asked again.
std::vector<LinkRecord> enterLinks(Session& s, int count, int highestNode) {
  std::vector<LinkRecord> links;
  const auto isNode = [&](float v) {
    const double n = roundHalfEven(v);
    return n >= 1 && n <= highestNode;
  };
  const auto accept = [&](const std::vector<float>& v) {
    const double w = roundHalfEven(v[2]);
    return isNode(v[0]) && isNode(v[1]) && w >= -32768 && w <= 32767;
  };
  for (int k = 1; k <= count; ++k) {
    if (s.screen().cursorRow() == 24) {
      clearRows(s, 7, 24);
    }
    const TypedReals v = askRealsWhere(
        s, "For link no" + numberForm(k) + ", enter start node, end node & one/two way: ", 3,
        accept);
    links.push_back({static_cast<std::int16_t>(k),
                     static_cast<std::int16_t>(roundHalfEven(v.values[0])),
                     static_cast<std::int16_t>(roundHalfEven(v.values[1])),
                     static_cast<std::int16_t>(roundHalfEven(v.values[2]))});
  }
  return links;
}

void removeIfPresent(Session& s, const std::string& name, int location) {
  if (dataFileExists(s, name)) {
    deleteDataFile(s, name, location);
  }
}

// buildDistanceFile with its screen: a dot for every link read and one at
// the end. The records go to the scratch file while they are made; the
// distance file is then written whole and the scratch file removed (one
// that another run removed meanwhile is no matter).
void makeDistanceFile(Session& s, const ChosenNetwork& net, const LinkageNames& names) {
  beepAndClearBottomLine(s);
  print(s, "Creating network distance file.");
  const std::vector<LinkRecord> links = readLinkageFile(s, names.linkage);
  for (std::size_t k = 0; k <= links.size(); ++k) {
    print(s, ".");
  }
  const DistanceFile file = buildDistanceFile(net.file, links);
  std::string scratch;
  for (const DistanceRecord& r : file.records) {
    appendDistanceRecordLine(scratch, r);
  }
  writeDataFile(s, ScratchLinkFileName, scratch, loc::ScratchLinkFile);
  writeDistanceFile(s, names.distance, file);
  try {
    s.machine.files.remove(ScratchLinkFileName);
  } catch (const NumberedError& e) {
    if (e.number != err::FileNotFound) {
      raiseError(e.number, loc::ScratchLinkFile);
    }
  }
}

// Shows the source of the row taken last, at the end of the bottom line's
// message; the front end shows it while the build goes on.
void showProgress(Session& s, int source) {
  printAt(s, BottomRow, 24, numberForm(source));
}

// buildDistanceMatrix into the matrix file, piece by piece. A failed write
// leaves no partial matrix file behind.
MatrixBuildResult makeMatrixFile(Session& s, const LinkageNames& names) {
  beepAndClearBottomLine(s);
  print(s, "Creating distance matrix file.  This may take some time.");
  beepAndClearBottomLine(s);
  print(s, "Now processing Node no.");
  const DistanceFile file = readDistanceFile(s, names.distance);
  bool first = true;
  MatrixSink sink;
  sink.write = [&](std::string_view bytes) {
    try {
      if (first) {
        s.machine.files.writeAll(names.matrix, bytes);
        first = false;
      } else {
        s.machine.files.appendTo(names.matrix, bytes);
      }
    } catch (const NumberedError& e) {
      raiseError(e.number, loc::WriteDistanceMatrixFile);
    }
  };
  sink.progress = [&](int source) { showProgress(s, source); };
  try {
    return buildDistanceMatrix(file, s.machine.workers, sink);
  } catch (const NumberedError&) {
    if (!first) {
      try {
        s.machine.files.remove(names.matrix);
      } catch (const NumberedError&) {
        // The error being reported is the one that matters.
      }
    }
    throw;
  }
}

void refuseNotConnected(Session& s, const LinkageNames& names) {
  removeIfPresent(s, names.distance, loc::DeleteRefusedFiles);
  removeIfPresent(s, names.linkage, loc::DeleteRefusedFiles);
  removeIfPresent(s, names.matrix, loc::DeleteRefusedFiles);
  promptKey(s, "Your network is not connected!  Press any key to continue.");
}

void warnOfDirectionalGaps(Session& s) {
  drawScreenFrame(s);
  locate(s, 5, 1);
  printLine(s, "Warning!  The network file you created is physically connected but");
  printLine(s, "directional constraints mean that not all nodes are accessible from");
  printLine(s, "all other nodes.  That means this network may not be suitable for");
  printLine(s, "optimum location analysis in Option 4.2.");
  waitForAnyKey(s);
}

}  // namespace

void createLinkageFile(Session& s) {
  openScreen(s, "1.52", "LINKAGE/DISTANCE FILE CREATION");
  locate(s, 5, 1);
  printLine(s, "Linkage and distance files in KORA are always related to a specific");
  printLine(s, "network file.");
  printLine(s);
  printLine(s, "Here is a list of the existing network files.");
  printLine(s);
  listFilesOfKind(s, ".NW?");
  if (!askNoOnly(s, "Do you want to proceed -- Y/N? ")) {
    return;
  }
  const ChosenNetwork net = chooseNetwork(s);
  offerLinkageListing(s, net);
  const char c2 = chooseLinkageCharacter(s, net);
  const LinkageNames names = linkageNames(s, net.character, c2);
  const int count =
      askLinkCount(s, s.state.defaultStem + ".L" + net.character + std::string(1, c2),
                   net.file.highestNode);

  drawScreenFrame(s);
  locate(s, 5, 1);
  printLine(s, "Creating linkage file " + names.linkage);
  printLine(s);
  writeLinkageFile(s, names.linkage, enterLinks(s, count, net.file.highestNode));

  makeDistanceFile(s, net, names);
  const MatrixBuildResult result = makeMatrixFile(s, names);
  if (!result.connected) {
    refuseNotConnected(s, names);
  } else if (result.directionalGaps) {
    warnOfDirectionalGaps(s);
  }
}

}  // namespace kora
