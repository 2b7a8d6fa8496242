/*
 * Runs the key loop in which the user pans, zooms and restores a map that is already drawn. An
 * accepted command changes the session's view, and the whole map is then drawn again from it.
 * Return offers a print and hands the screen on to the legends.
 */
#include "mapping/map_display.h"
#include "shell/print_screen.h"
#include "shell/screen_ops.h"

namespace kora {

namespace {

// Reads keys at `prompt` until one is among `accepted`.
char promptForOneOf(Session& s, std::string_view prompt, std::string_view accepted) {
  for (;;) {
    const Key& key = promptKey(s, prompt);
    // The length is tested first, so key[0] is read only from a key of one character.
    if (key.size() == 1 && accepted.find(key[0]) != std::string_view::npos) {
      return key[0];
    }
  }
}

int askStep(Session& s, std::string_view prompt) {
  // The accepted set guarantees digitStep a digit; 0 counts as 10, the largest step.
  return digitStep(promptForOneOf(s, prompt, "0123456789"));
}

void pan(Session& s, MapView& view) {
  const char d = promptForOneOf(s, "   L/left  R/right  U/up  D/down.", "LlRrUuDd");
  const int k = askStep(s, " Enter distance to pan (0-9): ");
  switch (d) {
    case 'L':
    case 'l':
      panWindow(view, PanDirection::Left, k);
      break;
    case 'R':
    case 'r':
      panWindow(view, PanDirection::Right, k);
      break;
    case 'U':
    case 'u':
      panWindow(view, PanDirection::Up, k);
      break;
    // Only D or d can arrive here, since the prompt accepts no other letters.
    default:
      panWindow(view, PanDirection::Down, k);
      break;
  }
}

}  // namespace

void panZoomLoop(Session& s, MapSession& m) {
  for (;;) {
    const Key& key = promptKey(s, " P/pan  +-/zoom  R/restore  CR/proceed ");
    if (key == keys::Return) {
      askPrintScreen(s);
      // The legends draw in plain screen pixels.
      s.machine.graphics.releaseWindow();
      return;
    }
    if (key == "P" || key == "p") {
      pan(s, m.view);
    } else if (key == "-") {
      zoomOut(m.view, askStep(s, " Enter relative change (0-9): "));
    } else if (key == "+") {
      zoomIn(m.view, askStep(s, " Enter relative change (0-9): "));
    } else if (key == "R" || key == "r") {
      restoreWindow(m.view, m.base.extent);
    } else {
      // The view is unchanged, so the redraw is skipped.
      continue;
    }
    drawMap(s, m);
  }
}

}  // namespace kora
