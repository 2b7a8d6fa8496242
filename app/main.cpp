#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = kora::parseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "kora: %s\n%s", error.c_str(), kora::usageText().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(kora::usageText().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::fputs("KORA (VELDMARK) version 5.3\n", stdout);
    return 0;
  }
  return kora::runKora(*options);
}
