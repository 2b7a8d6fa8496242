#include "variables/variable_entry.h"

#include <cmath>
#include <limits>

#include "shell/line_fields.h"
#include "shell/number_form.h"
#include "shell/screen_ops.h"
#include "variables/variable_table.h"

namespace kora {

std::string readVariableName(Session& s, std::string_view prompt) {
  const std::string line = readLine(s, prompt);
  std::string name = FieldCursor(line).text();
  if (name.size() > MaxVariableNameLength) {
    name.resize(MaxVariableNameLength);
  }
  return name;
}

std::vector<float> readRegionValues(Session& s, int regionCount, std::string_view label) {
  constexpr double Largest = std::numeric_limits<float>::max();
  std::vector<float> values;
  locate(s, 7, 1);
  for (int r = 1; r <= regionCount;) {
    if (s.screen().cursorRow() == 24) {
      clearRows(s, 7, 24);
    }
    if (!label.empty()) {
      print(s, std::string(label) + numberForm(r) + ": ");
    }
    const double x = readNumbers(s, "", 1)[0];
    if (std::fabs(x) <= Largest) {
      values.push_back(static_cast<float>(x));
      ++r;
      continue;
    }
    const int row = s.screen().cursorRow();
    promptKey(s, "That number is too large for a variable.  Press any key.");
    printAt(s, BottomRow, 1, std::string(79, ' '));
    locate(s, row, 1);
  }
  return values;
}

}  // namespace kora
