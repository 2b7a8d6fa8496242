// `kora export`: placeholder filled below.
#include "interchange/commands.h"
namespace kora {
std::string exportUsage() { return ""; }
int runExport(const std::vector<std::string>&, const CommandOutput&) { return 2; }
}
