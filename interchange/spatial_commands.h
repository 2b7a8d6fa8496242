#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "interchange/command_line.h"
#include "interchange/interchange_error.h"
#include "platform/workers.h"

namespace kora {

// `kora weights STEM --queen|--rook|--knn K|--band D [--binary] [--write C]`:
// the weights' summary, and with --write the weights file STEM.WTC.
// `kora moran STEM VARIABLE [--weights ...] [--permutations N] [--seed S]
// [--lisa] [--json]`: the report of analysis option 3.
// Exit status 0, or 2 with a plain message given to `out.complain`.
int runWeights(const std::vector<std::string>& args, const CommandOutput& out);
int runMoran(const std::vector<std::string>& args, const CommandOutput& out, Workers* workers);

// `kora regress STEM DEPENDENT INDEPENDENT... [--weights W] [--lag|--error]
// [--json]`: OLS alone, OLS with the spatial diagnostics (--weights), or
// the lag or error model, as option 4 of the analysis menu reports them.
int runRegress(const std::vector<std::string>& args, const CommandOutput& out);

std::string weightsUsage();
std::string regressUsage();
std::string moranUsage();

// `kora export STEM FILE.gal [--weights ...]`: the weights (queen unless
// --weights says otherwise) in the GAL text format.
int exportGal(const CommandLine& line, const std::string& stem,
              const std::filesystem::path& file, const CommandOutput& out);

}  // namespace kora
