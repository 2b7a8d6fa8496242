#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kora::web {

// How `kora serve` runs.
struct ServeOptions {
  std::string address = "127.0.0.1";
  unsigned short port = 8080;  // 0: any free port (the one taken is announced)
  std::filesystem::path data;  // each session's folder starts as a copy of it
  int sessions = 16;           // at most this many at once
  int idleMinutes = 30;        // a session without a key for so long ends
  std::string token;           // when set, every address must carry ?token=
  std::string clock;           // when set, each session's --clock
  // Bounds of each session's KORA process.
  int memoryMegabytes = 1024;
  int cpuSeconds = 600;
  int fileMegabytes = 64;
  // The KORA program each session runs, and where session folders go.
  std::filesystem::path program;
  std::filesystem::path workDirectory;
};

// Whether the address is a loopback one (only this machine can reach it).
bool loopbackAddress(const std::string& address);

// Runs the server until SIGINT or SIGTERM; `announce` gets the address to
// open once it listens. Returns the exit status (2 when it cannot listen).
int serve(const ServeOptions& options,
          const std::function<void(const std::string&)>& announce);

// The hidden option that makes a KORA process a session's: its console is
// the stream socket with this descriptor number.
inline constexpr const char* WebConsoleOption = "--web-console";

}  // namespace kora::web
