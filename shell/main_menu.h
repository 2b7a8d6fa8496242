#pragma once

#include "shell/session.h"

namespace kora {

void runMainMenu(Session& s);
// The farewell screen and the end of the run.
[[noreturn]] void exitProgram(Session& s);
// The closing steps shared by the farewell and the technical-problem screen:
// four empty lines, the plain colours back, the end of the process.
[[noreturn]] void endProgram(Session& s, int status);

}  // namespace kora
