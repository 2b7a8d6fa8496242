/*
 * Turns the argument list into an Options value in one pass from left to right, then checks the
 * combinations that no single option can judge. The first problem ends the parse with a message in
 * error and no Options, so a caller never sees a half-filled result. Options take effect in any
 * order, because the combination checks wait until the loop is done.
 */
#include "app/options.h"

#include <cctype>

#include "platform/clock.h"

namespace kora {

// The last line ends in a newline because main prints this text as it is, after an error on
// standard error and for --help on standard output.
std::string usageText() {
  return "Usage: kora [options]\n"
         "       kora import FILE STEM [options]   (kora import --help)\n"
         "       kora weights STEM [options]       (kora weights --help)\n"
         "       kora moran STEM VARIABLE [options] (kora moran --help)\n"
         "       kora regress STEM Y X... [options] (kora regress --help)\n"
         "       kora export STEM FILE [options]   (kora export --help)\n"
         "       kora serve [options]              (kora serve --help)\n"
         "  --script FILE   run headless, keys from FILE (- for standard input)\n"
         "  --trace         with --script: print the screen before each key is read\n"
         "  --clock \"MM-DD-YYYY HH:MM:SS\"\n"
         "                  a clock of its own, moved only by the program's pauses\n"
         "  --png DIR       with --script: save graphics screens as DIR/screen-N.png\n"
         "  --mono          behave as on a monochrome display\n"
         "  --drive L=DIR   drive letter L names directory DIR (may be repeated)\n"
         "  --printer DEST  a file (appended), lp (the print spooler) or none\n"
         "  --record FILE   write every key pressed to FILE, as a script for --script\n"
         "  --help          this text\n"
         "  --version       the program's version\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the value and moves i onto it, so the loop's own ++i then steps
    // past it. The value is not examined: in "--script --trace" the script is named --trace. As
    // the last argument an option has no value, and the parse fails.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--clock") {
      if (!value(o.clock)) return std::nullopt;
      DateTime t;
      if (!parseDateTime(o.clock, t)) {
        error = "--clock wants \"MM-DD-YYYY HH:MM:SS\", not \"" + o.clock + "\"";
        return std::nullopt;
      }
      // The dates the PC's clock can hold.
      if (t.year < 1980 || t.year > 2099) {
        error =
            "--clock wants a date from 01-01-1980 to 12-31-2099, not \"" + o.clock + "\"";
        return std::nullopt;
      }
    } else if (a == "--png") {
      if (!value(o.pngDir)) return std::nullopt;
    } else if (a == "--mono") {
      o.mono = true;
    } else if (a == "--drive") {
      std::string mapping;
      if (!value(mapping)) return std::nullopt;
      // The shortest mapping is three characters. "c=/data" gives drive C and the directory /data,
      // while "C=" has no directory and is refused. The casts to unsigned char are needed because
      // isalpha and toupper are undefined for negative char values.
      if (mapping.size() < 3 || mapping[1] != '=' ||
          !std::isalpha(static_cast<unsigned char>(mapping[0]))) {
        error = "--drive wants L=DIR, not \"" + mapping + "\"";
        return std::nullopt;
      }
      o.drives.emplace_back(static_cast<char>(std::toupper(static_cast<unsigned char>(mapping[0]))),
                            mapping.substr(2));
    } else if (a == "--printer") {
      if (!value(o.printer)) return std::nullopt;
    } else if (a == "--record") {
      if (!value(o.record)) return std::nullopt;
    } else if (a == "--web-console") {
      std::string fd;
      if (!value(fd)) return std::nullopt;
      // At most four digits pass, so std::stoi below sees at most 9999 and can neither throw nor
      // return a negative number. A negative webConsole keeps its meaning of "not given".
      if (fd.empty() || fd.size() > 4 ||
          fd.find_first_not_of("0123456789") != std::string::npos) {
        error = "--web-console wants a descriptor number";
        return std::nullopt;
      }
      o.webConsole = std::stoi(fd);
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  // Each of the two picks its own way to run in runKora, which takes one.
  if (o.webConsole >= 0 && !o.script.empty()) {
    error = "--web-console and --script exclude each other";
    return std::nullopt;
  }
  // Only the headless run reads these two. An empty script name counts as no script here, as it
  // does in runKora.
  if ((o.trace || !o.pngDir.empty()) && o.script.empty()) {
    error = "--trace and --png need --script";
    return std::nullopt;
  }
  return o;
}

}  // namespace kora
