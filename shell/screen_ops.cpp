#include "shell/screen_ops.h"

#include <memory>
#include <vector>

#include "platform/cp437.h"
#include "shell/line_fields.h"
#include "shell/main_menu.h"
#include "shell/step_back.h"

namespace kora {

namespace {

inline constexpr std::size_t MaxLineInput = 255;

bool isYes(const Key& k) { return k == "Y" || k == "y"; }
bool isNo(const Key& k) { return k == "N" || k == "n"; }

}  // namespace

namespace {

// Ctrl-C at any key read: "Do you want to end KORA -- Y/N?" on the bottom
// line (asked until Y or N). Y ends the run as option 0 of the main menu
// does; N puts the screen back as it was, bottom line and typed answer
// included, and the question that was waiting reads its key again.
void askToEndTheRun(Session& s) {
  const Screen text = s.screen();
  GraphicsScreen& graphics = s.machine.graphics;
  const bool graphicsShown = graphics.shown();
  std::unique_ptr<GraphicsScreen> map;
  if (graphicsShown) {
    map = std::make_unique<GraphicsScreen>(graphics);
  }
  for (;;) {
    beepAndClearBottomLine(s);
    print(s, "Do you want to end KORA -- Y/N?");
    const Key key = s.machine.console->readKey();
    if (isYes(key)) {
      if (graphicsShown) {
        graphics.hide();
      }
      exitProgram(s);
    }
    if (isNo(key)) {
      break;
    }
  }
  s.screen().restore(text);
  if (map != nullptr) {
    graphics.restore(*map);
  }
}

}  // namespace

Key readKey(Session& s) {
  for (;;) {
    Key key = s.machine.console->readKey();
    if (key == keys::CtrlC) {
      askToEndTheRun(s);
      continue;
    }
    s.state.lastKey = key;
    return key;
  }
}

std::string cp437(std::string_view utf8) { return utf8ToCp437(utf8); }

// Text goes to the graphics screen's text cells while a map is shown, and
// the text screen then stays as it was.
void print(Session& s, std::string_view text) { s.machine.text().print(text); }

void printLine(Session& s, std::string_view text) {
  s.machine.text().print(text);
  s.machine.text().newLine();
}

void printAt(Session& s, int row, int col, std::string_view text) {
  s.machine.text().locate(row, col);
  s.machine.text().print(text);
}

void locate(Session& s, int row, int col) { s.machine.text().locate(row, col); }

void setAreaColours(Session& s, Area area) {
  if (!s.state.graphicsAvailable) {
    return;
  }
  struct Colours {
    int fg, bg, border;  // border -1: unchanged
  };
  static constexpr Colours table[] = {
      {15, 1, 1}, {15, 2, 2}, {15, 4, 4}, {15, 5, 5},
      {15, 3, 3}, {0, 7, -1}, {15, 6, 6}, {7, 0, 0},
  };
  const Colours& c = table[static_cast<int>(area)];
  s.screen().setColours(c.fg, c.bg);
  if (c.border >= 0) {
    s.screen().setBorder(c.border);
  }
}

void openScreen(Session& s, std::string_view label, std::string_view title) {
  s.state.sectionLabel = std::string(label);
  s.state.sectionTitle = std::string(title);
  drawScreenFrame(s);
}

void sound(Session& s) {
  ++s.machine.beeps;
  s.machine.console->tone();
}

void printOptionLines(Session& s, std::initializer_list<std::string_view> lines) {
  std::size_t left = lines.size();
  for (std::string_view line : lines) {
    printLine(s, line);
    if (--left > 0) {
      printLine(s);
    }
  }
}

namespace {

// The 79 blanks that clear the bottom line, as many as land on it: all 79
// on the 80-column text screen, 79 mod 40 = 39 on the graphics screen's 40
// columns, so the clearing never wraps or scrolls a map.
std::string bottomLineBlanks(Session& s) {
  return std::string(static_cast<std::size_t>(79 % s.machine.text().columns()), ' ');
}

}  // namespace

void beepAndClearBottomLine(Session& s) {
  sound(s);
  printAt(s, BottomRow, 1, bottomLineBlanks(s));
  locate(s, BottomRow, 1);
}

void drawScreenFrame(Session& s) {
  Screen& screen = s.screen();
  screen.clear();
  printAt(s, 1, 1, s.state.sectionLabel);
  printAt(s, 1, 11, s.state.sectionTitle);
  printAt(s, 1, 74, "KORA/5");
  printAt(s, 2, 1, std::string(80, '-'));
}

const Key& promptKey(Session& s) {
  beepAndClearBottomLine(s);
  print(s, s.state.bottomPrompt);
  readKey(s);
  return s.state.lastKey;
}

const Key& promptKey(Session& s, std::string_view prompt) {
  s.state.bottomPrompt = prompt;
  return promptKey(s);
}

void waitForAnyKey(Session& s) { promptKey(s, "Press any key to proceed."); }

const Key& askKey(Session& s, std::string_view prompt) {
  for (;;) {
    const Key& key = promptKey(s, prompt);
    if (key != keys::Escape) {
      return key;
    }
    stepBack(s);
  }
}

Key readAnswerKey(Session& s) {
  for (;;) {
    Key key = readKey(s);
    if (key != keys::Escape) {
      return key;
    }
    stepBack(s);
  }
}

int keyValue(const Key& key) {
  if (!key.empty() && key[0] >= '0' && key[0] <= '9') {
    return key[0] - '0';
  }
  return 0;
}

namespace {

bool readOption(Session& s, std::string_view text) {
  for (;;) {
    beepAndClearBottomLine(s);
    print(s, text);
    Key key = readKey(s);
    if (key == keys::Return || key == keys::Escape) {
      return false;
    }
    if (key == keys::F1 && s.menuHelp) {
      s.menuHelp(s);
      continue;
    }
    int v = keyValue(key);
    if (v >= 0 && v <= s.state.optionLimit) {
      s.state.optionChosen = static_cast<std::int16_t>(v);
      return true;
    }
  }
}

}  // namespace

bool readMainLevelOption(Session& s) {
  return readOption(s, "Choose desired option (RETURN for Main Menu):");
}

bool readSubmenuOption(Session& s) {
  return readOption(s, "Choose desired option (RETURN for previous Menu).");
}

void clearRows(Session& s, int first, int last) {
  for (int row = first; row <= last; ++row) {
    printAt(s, row, 1,
            row == BottomRow
                ? bottomLineBlanks(s)
                : std::string(static_cast<std::size_t>(s.machine.text().columns()), ' '));
  }
  locate(s, first, 1);
}

std::string readLine(Session& s, std::string_view prompt) {
  TextCells& screen = s.machine.text();
  print(s, prompt);
  print(s, "? ");
  std::string line;
  // Where each echoed character stands, so BACKSPACE can blank it even
  // after the echo wrapped onto the next row or scrolled the screen.
  struct Place {
    int row;
    int col;
  };
  std::vector<Place> places;
  for (;;) {
    Key key = readKey(s);
    if (key == keys::Return) {
      break;
    }
    std::size_t keep = line.size();
    if (key == keys::Backspace) {
      keep = line.empty() ? 0 : line.size() - 1;
    } else if (key == keys::Escape) {
      stepBack(s);
      continue;
    } else if (key.size() == 1 && line.size() < MaxLineInput) {
      int rowBefore = screen.cursorRow();
      screen.print(key);
      if (screen.cursorRow() == rowBefore && rowBefore == 24 && screen.cursorCol() == 2 &&
          !places.empty() && places.back().row == 24) {
        for (Place& p : places) {
          --p.row;  // the wrap scrolled the body up one row
        }
      }
      places.push_back({screen.cursorRow(), screen.cursorCol() - 1});
      line += key;
      continue;
    }
    while (line.size() > keep) {
      Place p = places.back();
      places.pop_back();
      line.pop_back();
      if (p.row >= 1) {
        screen.locate(p.row, p.col);
        screen.print(" ");
        screen.locate(p.row, p.col);
      }
    }
  }
  if (screen.cursorRow() != BottomRow) {
    screen.newLine();
  } else {
    locate(s, BottomRow, 1);
  }
  return line;
}

bool askYesOnly(Session& s, std::string_view prompt) { return isYes(askKey(s, prompt)); }

bool askNoOnly(Session& s, std::string_view prompt) { return !isNo(askKey(s, prompt)); }

bool askStrict(Session& s, std::string_view prompt) {
  for (;;) {
    const Key& key = askKey(s, prompt);
    if (isYes(key) || isNo(key)) {
      return isYes(key);
    }
  }
}

}  // namespace kora
