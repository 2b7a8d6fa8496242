#include "shell/program.h"

#include <exception>
#include <new>

#include "shell/error_trap.h"
#include "shell/main_menu.h"
#include "shell/step_back.h"
#include "shell/welcome.h"

namespace kora {

void runProgram(Session& s) {
  s.state.errorHandlerInForce = ErrorHandler::ProgramWideTrap;
  s.state.graphicsAvailable = s.machine.graphicsAvailable;
  s.screen().clear();

  // Each pass runs one dialogue chain and then the main menu; a raised
  // error unwinds to here, and the handler in force says where to go on.
  Dialogue next = runWelcomeSequence;
  for (;;) {
    try {
      if (next) {
        Dialogue current = std::move(next);
        next = nullptr;
        current(s);
      }
      runMainMenu(s);
    } catch (const NumberedError& e) {
      next = handleRaisedError(s, e);
    } catch (const DialogueLeft&) {
      // ESC in a dialogue that no menu ran: the main menu follows.
      s.machine.graphics.hide();
    } catch (const std::bad_alloc&) {
      technicalProblemTrap(s, NumberedError{err::OutOfMemory, 0});
    } catch (const std::exception&) {
      technicalProblemTrap(s, NumberedError{err::Internal, 0});
    }
  }
}

}  // namespace kora
