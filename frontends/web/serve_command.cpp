/*
 * Turns the command line of the serve command into a ServeOptions and runs the server with it.
 * runServe walks the arguments in pairs of option and value, and the first unusable one ends the
 * run through refuse with status 2. Checks that depend on several options, or on the file system,
 * wait until the loop is over. The program's path and the work directory are then filled in, and
 * serve gets a callback that prints an address.
 */
#include "frontends/web/serve_command.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "frontends/web/web_server.h"
#include "platform/clock.h"

namespace kora::web {

namespace fs = std::filesystem;

std::string serveUsage() {
  return "Usage: kora serve [options]\n"
         "  KORA in a web browser: each tab is a KORA run of its own, in a copy of\n"
         "  the data folder that is removed when the tab closes.\n"
         "  --listen ADDRESS:PORT  where to listen (127.0.0.1:8080; port 0: any free "
         "one)\n"
         "  --data DIR             the folder each session starts from (the DEMOSET "
         "folder)\n"
         "  --sessions N           at most N sessions at once (16)\n"
         "  --idle MINUTES         a session without a key for so long ends (30)\n"
         "  --token SECRET         every address must carry ?token=SECRET; needed for\n"
         "                         an address other than the loopback\n"
         "  --clock \"MM-DD-YYYY HH:MM:SS\"\n"
         "                         each session's clock starts there and moves only\n"
         "                         with the program's pauses (repeatable sessions)\n"
         "  --memory MB            each session's memory bound (1024; 0: none)\n"
         "  --cpu SECONDS          each session's processor-time bound (600; 0: none)\n"
         "  --help                 this text\n";
}

namespace {

// from_chars takes no leading space or plus sign, and the end check refuses trailing text: "12x"
// stops at the x and gives nothing, as do an empty text and a number too big for int.
std::optional<int> count(const std::string& text, int low, int high) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size() || v < low || v > high) {
    return std::nullopt;
  }
  return v;
}

bool parseListen(const std::string& text, ServeOptions& o) {
  // The last colon is the separator, as an IPv6 address has colons of its own: "[::1]:8080" splits
  // into "[::1]" and 8080, and the brackets then come off to leave "::1".
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) {
    return false;
  }
  std::string host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  const auto port = count(text.substr(colon + 1), 0, 65535);
  if (!port) {
    return false;
  }
  o.address = host;
  o.port = static_cast<unsigned short>(*port);
  return true;
}

int refuse(const std::string& message) {
  std::fprintf(stderr, "kora serve: %s\n", message.c_str());
  return 2;
}

}  // namespace

int runServe(const std::vector<std::string>& args) {
  ServeOptions o;
  o.data = KORA_DEMOSET_DIR;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(serveUsage().c_str(), stdout);
      return 0;
    }
    // The options handled below all take a value, so from here an argument needs a successor,
    // which is consumed with it.
    if (i + 1 >= args.size()) {
      return refuse(a.starts_with("--") ? a + " needs a value" : "unknown argument " + a);
    }
    const std::string& v = args[++i];
    if (a == "--listen") {
      if (!parseListen(v, o))
        return refuse("--listen wants ADDRESS:PORT, not \"" + v + "\"");
    } else if (a == "--data") {
      o.data = v;
    } else if (a == "--sessions") {
      const auto n = count(v, 1, 1000);
      if (!n)
        return refuse("--sessions wants a number from 1 to 1000, not \"" + v + "\"");
      o.sessions = *n;
    } else if (a == "--idle") {
      const auto n = count(v, 1, 24 * 60);
      if (!n) return refuse("--idle wants minutes from 1 to 1440, not \"" + v + "\"");
      o.idleMinutes = *n;
    } else if (a == "--token") {
      // The token travels in a query string as ?token=SECRET, where these characters would end the
      // value or be read as something else.
      if (v.empty() || v.find_first_of("&#? %") != std::string::npos) {
        return refuse(
            "--token wants a secret without spaces, \"&\", \"#\", \"?\" or \"%\"");
      }
      o.token = v;
    } else if (a == "--clock") {
      // The parsed t serves the check alone; the text itself is what is kept.
      DateTime t;
      if (!parseDateTime(v, t) || t.year < 1980 || t.year > 2099) {
        return refuse("--clock wants \"MM-DD-YYYY HH:MM:SS\" from 1980 to 2099, not \"" +
                      v + "\"");
      }
      o.clock = v;
    } else if (a == "--memory") {
      const auto n = count(v, 0, 1 << 20);
      if (!n) return refuse("--memory wants megabytes, not \"" + v + "\"");
      o.memoryMegabytes = *n;
    } else if (a == "--cpu") {
      const auto n = count(v, 0, 1 << 24);
      if (!n) return refuse("--cpu wants seconds, not \"" + v + "\"");
      o.cpuSeconds = *n;
    } else {
      return refuse("unknown option " + a);
    }
  }
  // Tested after the loop because --listen and --token may come in either order.
  if (!loopbackAddress(o.address) && o.token.empty()) {
    return refuse("listening on " + o.address +
                  " lets other machines in: give --token SECRET as well");
  }
  std::error_code ec;
  if (!fs::is_directory(o.data, ec)) {
    return refuse("the data folder " + o.data.string() + " does not exist");
  }
  o.data = fs::absolute(o.data, ec);
  // On Linux this link names the running executable, whatever name it was started under.
  o.program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    return refuse("cannot find the program itself");
  }
  o.workDirectory = fs::temp_directory_path(ec);
  if (ec) {
    o.workDirectory = "/tmp";
  }
  return serve(o, [](const std::string& address) {
    std::printf("KORA serves %s\n", address.c_str());
    // Output to a pipe or file is buffered, so without the flush a waiting reader might not see
    // the address while the server runs.
    std::fflush(stdout);
  });
}

}  // namespace kora::web
