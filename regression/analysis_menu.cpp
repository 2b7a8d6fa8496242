/*
 * Shows the analysis menu, reads an option and runs it, over and over until the option reader
 * returns false. Options 1 and 2 call functions of this folder, while 3 and 4 go through the
 * session's table of menu entries.
 */
#include "regression/analysis_menu.h"

#include "regression/gravity_model.h"
#include "regression/regression_dialogue.h"
#include "shell/file_naming.h"
#include "shell/screen_ops.h"
#include "shell/step_back.h"

namespace kora {

void runAnalysisMenu(Session& s) {
  setAreaColours(s, Area::Analysis);
  for (;;) {
    openScreen(s, "3.0", "LINEAR REGRESSION & GRAVITY MODEL");
    locate(s, 5, 1);
    printLine(s, "          1  Linear Regression");
    printLine(s);
    printLine(s, "          2  Gravity Model");
    printLine(s);
    // The spatial analyses are wired in by their own folder, which builds
    // on this one.
    static constexpr const char* spatialLines[] = {"          3  Spatial Autocorrelation",
                                                   "          4  Spatial Regression"};
    s.state.optionLimit = 2;
    // Stops at the first empty entry: if 3 is not set, 4 is not offered even when it is.
    for (int key = 3; key <= 4 && s.analysisMenuEntries[static_cast<std::size_t>(key)];
         ++key) {
      printLine(s, spatialLines[key - 3]);
      printLine(s);
      s.state.optionLimit = static_cast<std::int16_t>(key);
    }
    do {
      if (!readMainLevelOption(s)) {
        return;
      }
    } while (s.state.optionChosen == 0);
    runMenuOption(s, [&] {
      ensurePrefix(s);
      if (s.state.optionChosen == 1) {
        runRegressionDialogue(s);
      } else if (s.state.optionChosen == 2) {
        runGravityModel(s);
      } else {
        // optionLimit is raised only to keys whose entry is set, which this indexed call relies
        // on.
        s.analysisMenuEntries[static_cast<std::size_t>(s.state.optionChosen)](s);
      }
    });
  }
}

}  // namespace kora
