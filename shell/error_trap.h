#pragma once

#include "platform/numbered_error.h"
#include "shell/session.h"

namespace kora {

// The program-wide trap: the technical-problem screen, then the end of the
// program (throws ProgramEnded with status 1).
[[noreturn]] void technicalProblemTrap(Session& s, const NumberedError& e);

// The geobase file-error handler: the plain message on the bottom line,
// then the place where the run continues, chosen by the section label.
Dialogue reportGeobaseFileError(Session& s, const NumberedError& e);

// The message the geobase handler shows for an error (without
// "  Press any key.").
std::string geobaseErrorMessage(const RunState& state, const NumberedError& e);

// Step 2 of the geobase handler alone: the message and "  Press any key."
// on the bottom line, and the key. For a dialogue that reports a file error
// itself and decides on its own where to go on.
void showGeobaseFileError(Session& s, const NumberedError& e);

// Hands a raised error to the handler in force. Returns the dialogue the
// run continues with; the trap does not return.
Dialogue handleRaisedError(Session& s, const NumberedError& e);

// Registers a place where the geobase handler continues (see ContinuePlace).
void addContinuePlace(Session& s, std::string label, bool prefix, Dialogue resume);

}  // namespace kora
