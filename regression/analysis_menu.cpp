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
    s.state.optionLimit = 2;
    do {
      if (!readMainLevelOption(s)) {
        return;
      }
    } while (s.state.optionChosen == 0);
    runMenuOption(s, [&] {
      ensurePrefix(s);
      if (s.state.optionChosen == 1) {
        runRegressionDialogue(s);
      } else {
        runGravityModel(s);
      }
    });
  }
}

}  // namespace kora
