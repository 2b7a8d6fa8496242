/*
 * Converts a list of weights to file text and back; the read and write functions join these
 * conversions to the data file calls.
 */
#include "points/points_weights_file.h"

#include "shell/data_file.h"
#include "shell/file_naming.h"

namespace kora {

std::string pointsWeightsFileText(const std::vector<float>& weights) {
  DataFileWriter out;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    // The number written is the position counted from 1, so the weight at index 0 goes out as
    // point 1.
    out.number(static_cast<double>(i + 1));
    out.number(weights[i]);
    out.endLine();
  }
  return out.take();
}

std::vector<float> parsePointsWeightsFile(std::string_view bytes, int count, int location) {
  DataFileReader in{std::string(bytes), location};
  std::vector<float> weights;
  // Only `count` ends the loop, so pairs beyond it stay unread and a count of zero gives an empty
  // list.
  for (int i = 1; i <= count; ++i) {
    in.readNumber();  // the point number: weights go by position
    weights.push_back(in.readReal());
  }
  return weights;
}

std::vector<float> readPointsWeightsFile(Session& s, const std::string& name, int count,
                                         int location) {
  return parsePointsWeightsFile(readDataFile(s, name, location), count, location);
}

void writePointsWeightsFile(Session& s, const std::string& name,
                            const std::vector<float>& weights, int location) {
  writeDataFile(s, name, pointsWeightsFileText(weights), location);
}

}  // namespace kora
