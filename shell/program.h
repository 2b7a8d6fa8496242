#pragma once

#include "shell/session.h"

namespace kora {

// The whole run: start-up, the welcome screens, the main menu. Ends only by
// throwing ProgramEnded (the program's own end) or, from a scripted console,
// ScriptExhausted.
[[noreturn]] void runProgram(Session& s);

}  // namespace kora
