#pragma once

#include "app/options.h"

namespace kora {

// Runs the program as the options say; returns the exit status.
int runKora(const Options& options);

}  // namespace kora
