/*
 * Puts the autocorrelation dialogue's function into the session's analysis menu table.
 */
#include "autocorrelation/wiring.h"

#include "autocorrelation/autocorrelation_dialogue.h"

namespace kora {

void wireAutocorrelation(Session& s) { s.analysisMenuEntries[3] = runAutocorrelationDialogue; }

}  // namespace kora
