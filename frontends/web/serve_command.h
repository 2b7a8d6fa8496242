#pragma once

#include <string>
#include <vector>

namespace kora::web {

// `kora serve [options]`: KORA for web browsers, one KORA process per tab.
// Returns the exit status: 0 when stopped (SIGINT, SIGTERM) or for --help,
// 2 for unusable options or an address it cannot listen on.
int runServe(const std::vector<std::string>& args);

std::string serveUsage();

}  // namespace kora::web
