#pragma once

#include "shell/session.h"

namespace kora {

// The six welcome screens between start-up and the main menu. Ends the
// program at once when the user presses Y on the notice screen.
void runWelcomeSequence(Session& s);

// Waits until the last digit of the clock's seconds has moved on by five
// (between four and five seconds), or until a key is pressed. The key
// stays unread: it answers the next question.
void pauseFiveSeconds(Session& s);

// "GOOD MORNING", "GOOD AFTERNOON" or "GOOD EVENING" for the hour.
std::string greetingFor(int hour);

}  // namespace kora
