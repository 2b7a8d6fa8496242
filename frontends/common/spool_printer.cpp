#include "frontends/common/spool_printer.h"

#include <cstdio>
#include <cstdlib>

namespace kora {

bool SpoolPrinter::ready() {
  return std::system("command -v lp >/dev/null 2>&1") == 0;
}

void SpoolPrinter::write(std::string_view utf8) {
  // A fixed command line: nothing the user typed reaches the shell.
  std::FILE* pipe = ::popen("lp -s", "w");
  if (pipe == nullptr) {
    return;
  }
  std::fwrite(utf8.data(), 1, utf8.size(), pipe);
  ::pclose(pipe);
}

}  // namespace kora
