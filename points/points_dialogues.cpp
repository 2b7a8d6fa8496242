/*
 * Leads the user from a listing of points files to one that is read or written. Both dialogues
 * settle the name first, then show a message on the cleared bottom line before the file work
 * starts, so it is already there while the file is handled.
 */
#include "points/points_dialogues.h"

#include "shell/file_naming.h"
#include "shell/replace_question.h"
#include "shell/screen_ops.h"

namespace kora {

void listPointsFiles(Session& s) {
  printLine(s, "Here is a list of existing points files:");
  printLine(s);
  listFilesOfKind(s, ".PT?");
}

ChosenPointsFile choosePointsFile(Session& s) {
  listPointsFiles(s);
  ChosenPointsFile chosen;
  chosen.name = chooseExistingFile(
      s, "Press the last character of the filename extension you want. ", "PT",
      loc::ReadPointsFile);
  chosen.character = s.state.lastKey;
  beepAndClearBottomLine(s);
  print(s, "Reading points file " + chosen.name + " . . . .");
  // An error raised here leaves the function, so a caller never gets a name without its points.
  chosen.points = readPointsFile(s, chosen.name);
  return chosen;
}

bool savePointsDialogue(Session& s, const PointSet& set) {
  if (!askStrict(s, "Do you want to save this file -- Y/N?")) {
    return false;
  }
  drawScreenFrame(s);
  locate(s, 5, 1);
  listPointsFiles(s);
  const std::string name = pickFileToWrite(
      s, "Enter the last character of the file extension to save:", "PT", PointsFileContents);
  beepAndClearBottomLine(s);
  print(s, "Writing points file: " + name);
  writePointsFile(s, name, set);
  return true;
}

}  // namespace kora
