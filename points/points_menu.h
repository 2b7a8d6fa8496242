#pragma once

#include "points/points_file.h"
#include "shell/session.h"

namespace kora {

// The points menu (section "1.4"): creation, view and edit, combining, the
// distance between two points and the points weights file. Returns when
// the user presses RETURN at the menu.
void runPointsMenu(Session& s);

// The options, each returning to the menu when it ends.
void createPointsFile(Session& s);           // 1.41
void viewOrEditPointsFile(Session& s);       // 1.42
void combinePointsFiles(Session& s);         // 1.43
void findDistanceBetweenPoints(Session& s);  // 1.44
void createPointsWeightsFile(Session& s);    // 1.45

}  // namespace kora
