#pragma once

#include <string>
#include <vector>

#include "shell/file_naming.h"
#include "tests/harness/harness.h"
#include "variables/variable_file.h"
#include "variables/variables_menu.h"

namespace kora::test {

// The variables menu on main-menu key 2, with the drive "A" and the stem
// "DEMO" (every drive names the harness directory), as the geobase menu
// reaches it.
inline void openVariablesMenu(Harness& h) {
  h.session().mainMenuEntries[2] = [](Session& s) {
    ensureStem(s);
    runVariablesMenu(s);
  };
  h.startAtMainMenu();
  h.keys("2");
  h.keys("A");
  h.line("DEMO");
}

// A region definition file of which only the count matters here.
inline std::string regionFileWithCount(int count) {
  return std::string(" ").append(std::to_string(count)).append("             4 \r\n");
}

// A table of variables named V1, V2 ... with value v * 10 + r.
inline VariableTable numberedVariables(int count, int regions) {
  VariableTable t;
  t.regionCount = static_cast<std::int16_t>(regions);
  for (int v = 1; v <= count; ++v) {
    std::vector<float> values;
    for (int r = 1; r <= regions; ++r) {
      values.push_back(static_cast<float>(v * 10 + r));
    }
    t.addVariable(std::string("V").append(std::to_string(v)), values);
  }
  return t;
}

inline std::string menuLine(int key) {
  static const char* lines[] = {
      "",
      "          1  Create a New *.VAR File",
      "          2  Edit an Existing *.VAR File",
      "          3  Statistical Analysis of Variables",
  };
  return lines[key];
}

// The variables menu is on the screen.
inline bool atVariablesMenu(const Harness& h) {
  return h.row(1).starts_with("1.3       VARIABLE FILES") && h.row(5) == menuLine(1) &&
         h.row(25) == "Choose desired option (RETURN for previous Menu).";
}

}  // namespace kora::test
