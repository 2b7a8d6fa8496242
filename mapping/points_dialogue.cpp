/*
 * Asks which points files go on the map and loads them into the session. Names and labels are
 * gathered first and shown for confirmation, and the files are read only after that. A refusal
 * starts the dialogue again from its first question.
 */
#include "mapping/dialogue_steps.h"
#include "mapping/locations.h"
#include "mapping/overlay_dialogues.h"
#include "shell/file_naming.h"
#include "shell/screen_ops.h"

namespace kora {

namespace {

void openPointsScreen(Session& s) { openScreen(s, "5.2", "POINTS OVERLAY"); }

// The files and labels chosen, before they are loaded.
std::vector<PointsOverlay::Set> choosePointsFiles(Session& s) {
  locate(s, 5, 1);
  printLine(s, "Here are the available points files:");
  printLine(s);
  listFilesOfKind(s, ".PT?");
  // Taken before the file prompts, which may move the cursor, so that the labels are asked for
  // just below the listing.
  const int labelRow = s.machine.text().cursorRow() + 1;
  const int count =
      promptDigit(s, "How many of these files do you want to use (1-9)? ", 1, 9);
  std::vector<PointsOverlay::Set> sets(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    // Prompts count from 1 and the vector from 0: with a count of 3, prompts 1 to 3 fill sets 0 to
    // 2.
    sets[static_cast<std::size_t>(i - 1)].fileName =
        chooseExistingFile(s, filePrompt(i), "PT", maploc::ReadPointsFile);
  }
  locate(s, labelRow, 1);
  for (auto& set : sets) {
    print(s, "Enter a label (max 15 characters) for " + set.fileName + ": ");
    set.label = cutLabel(readLine(s, ""));
  }
  return sets;
}

void showChosenFiles(Session& s, const std::vector<PointsOverlay::Set>& sets) {
  openPointsScreen(s);
  locate(s, 5, 1);
  printLine(s, "You have selected the following points files:");
  printLine(s);
  for (const auto& set : sets) {
    print(s, "     " + set.fileName);
    printAt(s, s.machine.text().cursorRow(), 30, set.label);
    printLine(s);
  }
}

}  // namespace

void choosePointsOverlay(Session& s, MapSession& m) {
  for (;;) {
    // Cleared on each pass, so that declining leaves no overlay from an earlier choice.
    m.pointsOverlay = 0;
    m.points = {};
    openPointsScreen(s);
    if (!askYesOnly(s, "Do you want to map points from a points file -- Y/N? ")) {
      return;
    }
    std::vector<PointsOverlay::Set> sets = choosePointsFiles(s);
    showChosenFiles(s, sets);
    if (!askNoOnly(s, "Is this what you want -- Y/N? ")) {
      continue;
    }
    showBusy(s, "Loading points data. . . .");
    for (auto& set : sets) {
      showBusy(s, "Now loading data for " + set.label + ". . . .");
      // Points go into the local sets; an exception here would leave the session's overlay empty
      // and off.
      set.points = readPointsFile(s, set.fileName, maploc::ReadPointsFile);
    }
    m.points.sets = std::move(sets);
    m.pointsOverlay = 1;
    return;
  }
}

}  // namespace kora
