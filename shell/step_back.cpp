#include "shell/step_back.h"

#include "shell/screen_ops.h"

namespace kora {

namespace {

// Y leaves; N, and ESC (stepping back from this question too), stay.
bool confirmLeaving(Session& s) {
  for (;;) {
    const Key& key = promptKey(s, "Leave without saving what you typed -- Y/N?");
    if (key == "Y" || key == "y") {
      return true;
    }
    if (key == "N" || key == "n" || key == keys::Escape) {
      return false;
    }
  }
}

}  // namespace

void stepBack(Session& s) {
  if (s.state.typedWorkHeld <= 0) {
    throw DialogueLeft{};
  }
  // The question on the bottom line covers whatever stood there (the
  // prompt and the answer begun, perhaps); N puts it all back.
  const bool onMap = s.machine.graphics.shown();
  const Screen savedText = s.screen();
  const std::string savedPrompt = s.state.bottomPrompt;
  const Key savedKey = s.state.lastKey;
  const int row = s.machine.text().cursorRow();
  const int col = s.machine.text().cursorCol();
  if (confirmLeaving(s)) {
    throw DialogueLeft{};
  }
  s.state.bottomPrompt = savedPrompt;
  s.state.lastKey = savedKey;
  if (onMap) {
    clearRows(s, BottomRow, BottomRow);
    locate(s, row, col);
  } else {
    s.screen().restore(savedText);
  }
}

void runMenuOption(Session& s, const std::function<void()>& option) {
  const int fg = s.screen().foreground();
  const int bg = s.screen().background();
  const int border = s.screen().border();
  try {
    option();
  } catch (const DialogueLeft&) {
    s.machine.graphics.hide();
    if (s.state.graphicsAvailable) {
      s.screen().setColours(fg, bg);
      s.screen().setBorder(border);
    }
  }
}

}  // namespace kora
