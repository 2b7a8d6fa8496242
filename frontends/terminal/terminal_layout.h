#pragma once

#include <string>
#include <vector>

namespace kora {

// Whether a terminal of this size shows the whole 80 x 25 screen.
bool screenFits(int lines, int cols);

// What a terminal too small for the screen shows instead: the rows of a
// short request to enlarge it, each at most `cols` characters, at most
// `lines` rows.
std::vector<std::string> enlargeRequest(int lines, int cols);

}  // namespace kora
