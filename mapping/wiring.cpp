#include "mapping/wiring.h"

#include "mapping/map_session.h"
#include "shell/error_trap.h"
#include "shell/screen_ops.h"

namespace kora {

void wireMapping(Session& s) {
  s.mainMenuEntries[5] = runMappingSession;
  addContinuePlace(s, "5.", true, [](Session& session) {
    // Nothing to resume: the main menu follows.
    (void)session;
  });
}

}  // namespace kora
