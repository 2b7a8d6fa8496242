#pragma once

#include "shell/session.h"

namespace kora {

// Main-menu option 3: the linear regression and gravity model menu. Returns
// to the main menu on RETURN.
void runAnalysisMenu(Session& s);

}  // namespace kora
