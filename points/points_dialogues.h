#pragma once

#include <string>

#include "platform/keys.h"
#include "points/points_file.h"
#include "shell/session.h"

namespace kora {

// The points file the user picked and the set read from it.
struct ChosenPointsFile {
  std::string name;  // dataFilePrefix + ".PT" + character
  Key character;     // the key pressed for the last character of the extension
  PointSet points;
};

// At the cursor: "Here is a list of existing points files:", a blank line
// and the listing of prefix + ".PT?".
void listPointsFiles(Session& s);

// The listing, the extension key, the reading message on the bottom line,
// then the file read. A missing or unreadable file raises its error to the
// handler in force.
ChosenPointsFile choosePointsFile(Session& s);

// "Do you want to save this file -- Y/N?" (N or n leaves the disk
// untouched); otherwise the listing on a new frame of the current section,
// the extension key, and the set written to prefix + ".PT" + key. Returns
// whether the file was written.
bool savePointsDialogue(Session& s, const PointSet& set);

}  // namespace kora
