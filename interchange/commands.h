#pragma once

#include <string>
#include <vector>

#include "interchange/interchange_error.h"

namespace kora {

// `kora import FILE STEM [options]`: a polygon layer of any format the
// boundary library reads becomes a complete map (STEM.DAT, .COO, .REG,
// .PNT, .VAR), all files written together at the end. Returns the exit
// status: 0 done (or --help), 2 for unusable options or input, with the
// message given to `out.complain`.
int runImport(const std::vector<std::string>& args, const CommandOutput& out);

// `kora export STEM FILE [options]`: the map's regions (with their
// variables), points files, centroids and networks as a GeoPackage or
// GeoJSON, chosen by FILE's extension. Exit status as for runImport.
int runExport(const std::vector<std::string>& args, const CommandOutput& out);

// Failures of the disk that a test makes happen: writing the output file
// number `failAtFile` (1-based, in the order written) stops half-way with
// errno `writeError` (ENOSPC: the disk is full).
struct ExportFaults {
  int failAtFile = 0;
  int writeError = 0;
};
int runExport(const std::vector<std::string>& args, const CommandOutput& out,
              const ExportFaults& faults);

std::string importUsage();
std::string exportUsage();

}  // namespace kora
