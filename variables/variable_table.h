#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kora {

// The most variables that creation and editing produce.
inline constexpr int MaxVariables = 48;
// The most characters of a name entered through the variable dialogues.
inline constexpr std::size_t MaxVariableNameLength = 18;
// While a table is open in the editing dialogue it has room for this many
// variables more than it was loaded with.
inline constexpr int SpareVariables = 9;

// The regional variables of a map: NV named variables with one
// single-precision value per region of the map.
//
// Variables and regions are numbered from 1, as in the variable file; the
// vectors below count from 0, so variable v is names[v - 1] and
// values[v - 1], and its value in region r is values[v - 1][r - 1].
// Every values[i] holds exactly regionCount values; value() and
// setValue() use the 1-based numbers.
struct VariableTable {
  std::int16_t regionCount = 0;            // NR
  std::vector<std::string> names;          // NV names, CP437 text
  std::vector<std::vector<float>> values;  // values[variable][region]

  // NV.
  std::int16_t variableCount() const { return static_cast<std::int16_t>(names.size()); }
  float value(int v, int r) const {
    return values[static_cast<std::size_t>(v - 1)][static_cast<std::size_t>(r - 1)];
  }
  void setValue(int v, int r, float x) {
    values[static_cast<std::size_t>(v - 1)][static_cast<std::size_t>(r - 1)] = x;
  }
  // Appends variable NV + 1 with its regionCount values.
  void addVariable(std::string name, std::vector<float> regionValues) {
    regionValues.resize(static_cast<std::size_t>(regionCount > 0 ? regionCount : 0));
    names.push_back(std::move(name));
    values.push_back(std::move(regionValues));
  }
};

}  // namespace kora
