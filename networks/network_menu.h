#pragma once

#include "shell/session.h"

namespace kora {

// The network files menu (section "1.5"): network file creation, linkage
// entry with its distance and matrix files, nodes weights. RETURN leads
// back to the geobase menu.
void runNetworkMenu(Session& s);

// Option 1 (section "1.51"): a new network file.
void createNetworkFile(Session& s);
// Option 2 (section "1.52"): a linkage file for an existing network file,
// with its distance and distance-matrix files.
void createLinkageFile(Session& s);
// Option 3 (section "1.53"): a nodes weights file.
void createNodesWeightsFile(Session& s);

}  // namespace kora
