#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/session.h"

namespace kora {

namespace loc {
inline constexpr int ReadPointsWeightsFile = 4501;
inline constexpr int WritePointsWeightsFile = 4502;
}  // namespace loc

// The points weights file, prefix + ".WP" + the character of the points
// file it serves: one line per point, i and W(i), and no count line (the
// count is that of the points file).
std::string pointsWeightsFileText(const std::vector<float>& weights);

// Reads `count` weights (the count of the points file): pairs whose first
// number is dropped. Too few pairs is error 62, a weight beyond single
// precision error 6, at `location`.
std::vector<float> parsePointsWeightsFile(std::string_view bytes, int count, int location);

std::vector<float> readPointsWeightsFile(Session& s, const std::string& name, int count,
                                         int location = loc::ReadPointsWeightsFile);
void writePointsWeightsFile(Session& s, const std::string& name,
                            const std::vector<float>& weights,
                            int location = loc::WritePointsWeightsFile);

}  // namespace kora
