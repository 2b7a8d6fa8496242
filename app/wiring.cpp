#include "app/wiring.h"

namespace kora {

void wireSubsystems(Session& s) {
  (void)s;
}

}  // namespace kora
