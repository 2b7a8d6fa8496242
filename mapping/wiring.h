#pragma once

#include "shell/session.h"

namespace kora {

// Main-menu key 5: the mapping session. After a file error reported by the
// geobase handler the run continues at the main menu: the session does not
// go on without its base map.
void wireMapping(Session& s);

}  // namespace kora
