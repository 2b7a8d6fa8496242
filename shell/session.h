#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "shell/run_state.h"

namespace kora {

struct Session;
using Dialogue = std::function<void(Session&)>;

// Where the geobase file-error handler continues after its message, chosen
// by the section label at the moment of the error. Subsystems register their
// own places when they are wired in; an exact label is tested before any
// prefix, and a longer prefix before a shorter one.
struct ContinuePlace {
  std::string label;
  bool prefix = false;  // the label is a prefix of the section label
  Dialogue resume;      // runs the dialogue and every menu down to the geobase menu
};

// One run of the program: the machine it runs on and the run state, plus
// the entry points of the subsystems wired into this build.
struct Session {
  explicit Session(Machine& m) : machine(m) {}

  Machine& machine;
  RunState state;

  // Main-menu keys 1 to 6; an empty entry is refused like an invalid key.
  std::array<Dialogue, 7> mainMenuEntries;
  // The geobase menu, where unplaced errors continue; the main menu when
  // no geobase is wired in.
  Dialogue geobaseMenu;
  // Geobase-menu keys 1 to 5 (coordinates and regions, variables, points,
  // networks); an empty entry is refused like an invalid key.
  std::array<Dialogue, 6> geobaseMenuEntries;
  // Analysis-menu keys 3 and 4 (the spatial analyses), wired in by their
  // own subsystem; an empty entry is neither listed nor accepted.
  std::array<Dialogue, 5> analysisMenuEntries;
  std::vector<ContinuePlace> continuePlaces;
  // F1 at a menu: shows the help for the menu on the screen (chosen by the
  // section label) and puts the menu back as it was. Empty: F1 is refused
  // like any invalid key.
  Dialogue menuHelp;

  Screen& screen() { return machine.screen; }
};

}  // namespace kora
