#pragma once

#include <string>

#include "platform/clock.h"
#include "shell/session.h"

namespace kora {

// The print-screen question offered after result screens, tables and
// maps; the screen is unchanged except for the bottom line.
void askPrintScreen(Session& s);

// "yymmdd/hh:mm", the stamp under every printout.
std::string printStamp(const DateTime& t);

}  // namespace kora
