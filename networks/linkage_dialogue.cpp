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
#include "shell/step_back.h"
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
  TypedWork typed(s);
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
    typed.hold();
  }
  return links;
}

// Writes one file of the new set under its staged name.
void stage(Session& s, const std::string& name, std::string_view bytes, int location) {
  try {
    s.machine.files.stageWrite(name, bytes);
  } catch (const NumberedError& e) {
    raiseError(e.number, location);
  }
}

// buildDistanceFile with its screen: a dot for every link and one at the
// end. The records go to the scratch file while they are made; the
// distance file is then staged whole and the scratch file removed (one
// that another run removed meanwhile is no matter).
DistanceFile makeDistanceFile(Session& s, const ChosenNetwork& net, const LinkageNames& names,
                              const std::vector<LinkRecord>& links) {
  beepAndClearBottomLine(s);
  print(s, "Creating network distance file.");
  for (std::size_t k = 0; k <= links.size(); ++k) {
    print(s, ".");
  }
  DistanceFile file = buildDistanceFile(net.file, links);
  std::string scratch;
  for (const DistanceRecord& r : file.records) {
    appendDistanceRecordLine(scratch, r);
  }
  writeDataFile(s, ScratchLinkFileName, scratch, loc::ScratchLinkFile);
  stage(s, names.distance, distanceFileText(file), loc::WriteDistanceFile);
  try {
    s.machine.files.remove(ScratchLinkFileName);
  } catch (const NumberedError& e) {
    if (e.number != err::FileNotFound) {
      raiseError(e.number, loc::ScratchLinkFile);
    }
  }
  return file;
}

// Shows the source of the row taken last, at the end of the bottom line's
// message; the front end shows it while the build goes on.
void showProgress(Session& s, int source) {
  printAt(s, BottomRow, 24, numberForm(source));
}

// buildDistanceMatrix into the staged matrix file, piece by piece.
MatrixBuildResult makeMatrixFile(Session& s, const LinkageNames& names,
                                 const DistanceFile& file) {
  beepAndClearBottomLine(s);
  print(s, "Creating distance matrix file.  This may take some time.");
  beepAndClearBottomLine(s);
  print(s, "Now processing Node no.");
  try {
    FileStore::StagedWriter out(s.machine.files, names.matrix);
    MatrixSink sink;
    sink.write = [&](std::span<const std::string_view> pieces) { out.write(pieces); };
    sink.progress = [&](int source) { showProgress(s, source); };
    const MatrixBuildResult result = buildDistanceMatrix(file, s.machine.workers, sink);
    out.close();
    return result;
  } catch (const NumberedError& e) {
    // The build's own errors carry their place; the file's have none.
    raiseError(e.number, e.location != 0 ? e.location : loc::WriteDistanceMatrixFile);
  }
}

// The staged files of an unfinished set are dropped, so the old set stays
// as it was.
void discardStagedSet(Session& s, const LinkageNames& names) {
  for (const std::string* name : {&names.linkage, &names.distance, &names.matrix}) {
    try {
      s.machine.files.discardStaged(*name);
    } catch (const NumberedError&) {
      // The error being reported is the one that matters.
    }
  }
}

// The three names replaced (those staged) or removed (those not) as one.
void commitLinkageSet(Session& s, char network, const LinkageNames& names) {
  try {
    s.machine.files.commitSet(linkageSetName(s, network),
                              {names.matrix, names.distance, names.linkage});
  } catch (const NumberedError& e) {
    raiseError(e.number, loc::ReplaceLinkageFiles);
  }
}

// A refused network leaves none of the three files: the staged ones are
// dropped and the set's names removed together.
void refuseNotConnected(Session& s, char network, const LinkageNames& names) {
  discardStagedSet(s, names);
  try {
    s.machine.files.commitSet(linkageSetName(s, network),
                              {names.matrix, names.distance, names.linkage});
  } catch (const NumberedError& e) {
    raiseError(e.number, loc::DeleteRefusedFiles);
  }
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
  settleNetworkLinkages(s, net.character, loc::ReplaceLinkageFiles);
  settleLinkageFiles(s, names.linkage, loc::ReplaceLinkageFiles);
  const int count =
      askLinkCount(s, s.state.defaultStem + ".L" + net.character + std::string(1, c2),
                   net.file.highestNode);

  drawScreenFrame(s);
  locate(s, 5, 1);
  printLine(s, "Creating linkage file " + names.linkage);
  printLine(s);
  const std::vector<LinkRecord> links = enterLinks(s, count, net.file.highestNode);

  // The linkage, distance and matrix files are staged and then replace the
  // old ones together; a failure or a stop before that leaves the old set.
  MatrixBuildResult result;
  try {
    stage(s, names.linkage, linkageFileText(links), loc::WriteLinkageFile);
    const DistanceFile file = makeDistanceFile(s, net, names, links);
    result = makeMatrixFile(s, names, file);
  } catch (...) {
    discardStagedSet(s, names);
    throw;
  }
  if (!result.connected) {
    refuseNotConnected(s, net.character, names);
    return;
  }
  commitLinkageSet(s, net.character, names);
  if (result.directionalGaps) {
    warnOfDirectionalGaps(s);
  }
}

}  // namespace kora
