#pragma once

#include "platform/keys.h"

namespace kora {

// What the program needs from the keyboard and the speaker. A front end
// implements it; before it reads a key it shows the screen as it is now.
class Console {
 public:
  virtual ~Console() = default;
  // Blocks until a key is pressed.
  virtual Key readKey() = 0;
  // The short tone that announces a bottom-line prompt.
  virtual void tone() = 0;
  // Whether a key has been pressed that no read has taken yet; it stays
  // for the next readKey. A timed pause of the welcome screens ends on it.
  // A console that cannot tell says no.
  virtual bool keyWaiting() { return false; }
};

// Thrown by a scripted console when its keys run out; the run then ends.
struct ScriptExhausted {};

// Thrown when the program ends by its own menus (option 0, the notice
// screen's early exit, the technical-problem screen).
struct ProgramEnded {
  int status = 0;
};

}  // namespace kora
