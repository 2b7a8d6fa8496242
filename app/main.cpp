/*
 * Chooses what the process runs from its first argument. Five words (import, export, weights,
 * moran, regress) go to command functions that print through a pair of callbacks, and serve goes
 * to the web server. Anything else, an empty command line included, is read as options by
 * parseOptions and passed to runKora. Whatever the called function returns becomes the exit
 * status.
 */
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "app/run.h"
#include "frontends/common/thread_workers.h"
#include "frontends/web/serve_command.h"
#include "interchange/commands.h"
#include "interchange/spatial_commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "import" || args[0] == "export" || args[0] == "weights" ||
                        args[0] == "moran" || args[0] == "regress")) {
    // Text that already ends in a newline gets no second one, and empty text still prints an empty
    // line. Standard output is flushed after each call, so a reader on a pipe sees each text at
    // once.
    const kora::CommandOutput out{[](std::string_view text) {
                                    std::fwrite(text.data(), 1, text.size(), stdout);
                                    if (!text.ends_with('\n')) std::fputc('\n', stdout);
                                    std::fflush(stdout);
                                  },
                                  [](std::string_view text) {
                                    std::fwrite(text.data(), 1, text.size(), stderr);
                                    if (!text.ends_with('\n')) std::fputc('\n', stderr);
                                  }};
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "weights") return kora::runWeights(rest, out);
    if (args[0] == "regress") return kora::runRegress(rest, out);
    if (args[0] == "moran") {
      // The workers live on this stack frame, so they outlast the runMoran call that borrows their
      // address.
      kora::ThreadWorkers workers;
      return kora::runMoran(rest, out, &workers);
    }
    return args[0] == "import" ? kora::runImport(rest, out) : kora::runExport(rest, out);
  }
  if (!args.empty() && args[0] == "serve") {
    return kora::web::runServe(std::vector<std::string>(args.begin() + 1, args.end()));
  }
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
