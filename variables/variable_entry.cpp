/*
 * Reads a variable's name and its values from the keyboard; the values come back in region order,
 * so region r is at index r - 1.
 */
#include "variables/variable_entry.h"

#include "shell/line_fields.h"
#include "shell/number_form.h"
#include "shell/screen_ops.h"
#include "shell/step_back.h"
#include "shell/typed_input.h"
#include "variables/variable_table.h"

namespace kora {

std::string readVariableName(Session& s, std::string_view prompt) {
  const std::string line = readLine(s, prompt);
  std::string name = FieldCursor(line).text();
  // Without this test resize() would lengthen a short name to 18 characters with zero bytes.
  if (name.size() > MaxVariableNameLength) {
    name.resize(MaxVariableNameLength);
  }
  return name;
}

std::vector<float> readRegionValues(Session& s, int regionCount, std::string_view label) {
  std::vector<float> values;
  TypedWork typed(s);
  locate(s, 7, 1);
  for (int r = 1; r <= regionCount; ++r) {
    if (s.screen().cursorRow() == 24) {
      clearRows(s, 7, 24);
    }
    // An empty label passes an empty prompt, without the region number.
    const std::string prompt =
        label.empty() ? std::string() : std::string(label) + numberForm(r) + ": ";
    values.push_back(askReal(s, prompt));
    typed.hold();
  }
  return values;
}

}  // namespace kora
