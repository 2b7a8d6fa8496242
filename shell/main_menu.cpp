/*
 * Shows the main menu in an endless loop: draw it, read keys until one names a usable option, run
 * that option's entry through runMenuOption, draw again. Entries in s.mainMenuEntries are indexed
 * by the option's digit and may be empty; the chooser tests this, so the loop calls them
 * unchecked. Option 0 goes through the farewell screen to endProgram, which leaves by throwing
 * ProgramEnded.
 */
#include "shell/main_menu.h"

#include "platform/console.h"
#include "shell/screen_ops.h"
#include "shell/step_back.h"

namespace kora {

namespace {

void drawMainMenu(Session& s) {
  openScreen(s, "", "VELDMARK (KORA)");
  locate(s, 5, 1);
  printOptionLines(s, {
                          "          1   GEOBASE FORMATION",
                          "          2   SPATIAL SEARCH",
                          "          3   LINEAR REGRESSION & GRAVITY MODEL",
                          "          4   OPTIMUM LOCATION & SHORTEST PATH",
                          "          5   MAPPING",
                          "          6   KORA DISK MANUAL",
                          "          0   EXIT TO DOS",
                      });
}

// Reads keys until one names an option of this build.
int chooseMainOption(Session& s) {
  for (;;) {
    const Key& key = promptKey(s, "Choose desired option:  ");
    if (key == keys::F1 && s.menuHelp) {
      s.menuHelp(s);
      continue;
    }
    // The length is tested before key[0] is read, and the range keeps the table index within 0 to
    // 6: "3" gives 3, "7" asks again.
    if (key.size() != 1 || key[0] < '0' || key[0] > '6') {
      continue;
    }
    int choice = key[0] - '0';
    if (choice == 0) {
      return 0;
    }
    // Tested before the table entry, so the user is told the reason instead of just seeing the
    // prompt again.
    if (choice == 5 && !s.state.graphicsAvailable) {
      promptKey(s, "You need graphics for the mapping option. Press any key.");
      continue;
    }
    // A subsystem not in this build is refused like any invalid key.
    if (s.mainMenuEntries[static_cast<std::size_t>(choice)]) {
      return choice;
    }
  }
}

}  // namespace

void runMainMenu(Session& s) {
  for (;;) {
    drawMainMenu(s);
    int choice = chooseMainOption(s);
    if (choice == 0) {
      exitProgram(s);
    }
    runMenuOption(s, [&] { s.mainMenuEntries[static_cast<std::size_t>(choice)](s); });
  }
}

void exitProgram(Session& s) {
  s.screen().clear();
  locate(s, 7, 1);
  // Cut to five characters to keep the box's right border straight: 28 columns before the time and
  // 16 after it fill the 49 inside.
  const std::string time = timeText(s.machine.clock->now()).substr(0, 5);
  const std::string lines[] = {
      "              ╔═════════════════════════════════════════════════╗",
      "              ║                                                 ║",
      "              ║  Thank you for using KORA.  Please report any   ║",
      "              ║            errors or suggestions to:            ║",
      "              ║                                                 ║",
      "              ║   Veldmark Software Workshop, Veldmark VM1 4GS  ║",
      "              ║                                                 ║",
      "              ╟─────────────────────────────────────────────────╢",
      "              ║                                                 ║",
      "              ║            The time now is " + time + ".               ║",
      "              ║                                                 ║",
      "              ╚═════════════════════════════════════════════════╝",
  };
  for (const auto& line : lines) {
    printLine(s, cp437(line));
  }
  endProgram(s, 0);
}

void endProgram(Session& s, int status) {
  for (int i = 0; i < 4; ++i) {
    printLine(s);
  }
  setAreaColours(s, Area::Farewell);
  // Any catch-all handler further up must let this pass, or the run would not end.
  throw ProgramEnded{status};
}

}  // namespace kora
