#pragma once

#include <functional>

#include "shell/session.h"

namespace kora {

// ESC steps back out of a dialogue: the question routines (typed lines,
// one-key and yes/no questions, file choices) throw DialogueLeft, and the
// menu loop the option was chosen from catches it (runMenuOption) and
// draws its menu again. Nothing is written on the way out: files are read
// and written whole, so none is left open or half written.
struct DialogueLeft {};

// Marks work the user typed in the dialogue and has not saved (values,
// points, links, coordinates, class bounds). While one is held, ESC first
// asks "Leave without saving what you typed -- Y/N?" on the bottom line; N
// puts the screen back as it was and the question goes on, what was typed
// kept. Nothing is held until hold() is called, so a dialogue can set one
// up before its first answer; the mark ends with the guard.
class TypedWork {
 public:
  explicit TypedWork(Session& s) : s_(s) {}
  ~TypedWork() { release(); }
  TypedWork(const TypedWork&) = delete;
  TypedWork& operator=(const TypedWork&) = delete;

  void hold() {
    if (!held_) {
      held_ = true;
      ++s_.state.typedWorkHeld;
    }
  }
  // The work is saved (or given up on purpose): ESC leaves at once again.
  void release() {
    if (held_) {
      held_ = false;
      --s_.state.typedWorkHeld;
    }
  }

 private:
  Session& s_;
  bool held_ = false;
};

// ESC was pressed at a question: throws DialogueLeft, unless typed work is
// held and the user answers N to leaving; then the screen is as it was and
// the question goes on.
void stepBack(Session& s);

// Runs one option of a menu. ESC inside it ends it here: the text screen is
// shown again, with the colours the menu had, and the caller's loop draws
// the menu again.
void runMenuOption(Session& s, const std::function<void()>& option);

}  // namespace kora
