// The distance and distance-matrix files of generated networks, built by
// the headless program through option 1.52 (the links typed from a key
// script), for N = 1000, 2000 and 4000 nodes: the seconds of each run end
// to end and its peak resident memory. For N = 1000 the node-by-node
// method is timed as well, and its matrix compared with the program's.
//
//   network_matrix_bench [GENERATOR] [SIZES...]
//
// GENERATOR is gen_network.py (default: bench/inputs/ of the source tree);
// it needs Debian's python3 with numpy and scipy.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/common/thread_workers.h"
#include "networks/distance_matrix_build.h"
#include "networks/network_files.h"
#include "tests/networks/distance_matrix_reference.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Run {
  int status = -1;
  double seconds = 0;
  double cpuSeconds = 0;  // user and system, all threads
  long maxRssKb = 0;
};

// Runs `args` in `dir` with standard output to /dev/null.
Run spawn(const std::vector<std::string>& args, const fs::path& dir) {
  std::vector<char*> argv;
  for (const std::string& a : args) {
    argv.push_back(const_cast<char*>(a.c_str()));
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  Run run;
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.maxRssKb = usage.ru_maxrss;
    const auto secondsOfTime = [](const timeval& t) {
      return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    run.cpuSeconds = secondsOfTime(usage.ru_utime) + secondsOfTime(usage.ru_stime);
  }
  fs::current_path(here);
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

// The keys of one run: the geobase menu, networks, drive A and stem NET,
// option 2 for network NET.NW1 and linkage 1, the links of the generated
// linkage file, a key for the warning screen if it comes, and the way out.
std::string keyScript(const std::string& linkageFile) {
  std::istringstream in(linkageFile);
  int count = 0;
  in >> count;
  std::string keys = "    15ANET\n2y1n1" + std::to_string(count) + "\n";
  for (int k = 0; k < count; ++k) {
    int number = 0, a = 0, b = 0, w = 0;
    in >> number >> a >> b >> w;
    keys += std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(w) + "\n";
  }
  return keys + " {RET}{RET}0";
}

double secondsOf(const std::function<void()>& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The parts of the build in this process, the bytes thrown away: the
// shortest distances alone on one thread, the whole build on one thread,
// and on the machine's cores.
void inProcess(const kora::DistanceFile& file) {
  const kora::DirectDistances dm = kora::directDistances(file);
  std::vector<float> row(static_cast<std::size_t>(dm.nodes));
  const double solve = secondsOf([&] {
    kora::ShortestDistances solver(dm);
    for (int s = 1; s <= dm.nodes; ++s) {
      solver.fromSource(s, row.data());
    }
  });
  kora::MatrixSink sink;
  std::size_t bytes = 0;
  sink.write = [&](std::span<const std::string_view> pieces) {
    for (const std::string_view p : pieces) {
      bytes += p.size();
    }
  };
  const double alone = secondsOf([&] { kora::buildDistanceMatrix(file, nullptr, sink); });
  kora::ThreadWorkers workers;
  const double shared = secondsOf([&] { kora::buildDistanceMatrix(file, &workers, sink); });
  std::printf("  in process: distances %.3f s, build on one thread %.3f s, on %d threads %.3f s\n",
              solve, alone, workers.count(), shared);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path kora = self.parent_path().parent_path() / "app" / "kora";
  fs::path generator = fs::path(KORA_SOURCE_DIR) / "bench" / "inputs" / "gen_network.py";
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.find_first_not_of("0123456789") == std::string::npos) {
      sizes.push_back(std::atoi(a.c_str()));
    } else {
      generator = a;
    }
  }
  if (sizes.empty()) {
    sizes = {1000, 2000, 4000};
  }
  const fs::path work = fs::temp_directory_path() / ("kora-network-bench-" + std::to_string(getpid()));
  fs::create_directories(work);
  std::printf("%6s %8s %12s %12s %12s %14s\n", "N", "links", "seconds", "CPU seconds",
              "peak RSS MB", "matrix MB");
  for (const int n : sizes) {
    const fs::path dir = work / std::to_string(n);
    fs::create_directories(dir);
    const Run gen = spawn({"/usr/bin/python3", generator.string(), std::to_string(n),
                           (dir / "NET.NW1").string(), (dir / "gen.lnk").string(), "--seed", "1"},
                          dir);
    if (gen.status != 0) {
      std::fprintf(stderr, "network_matrix_bench: %s failed\n", generator.c_str());
      return 1;
    }
    const std::string links = bytesOf(dir / "gen.lnk");
    std::ofstream(dir / "run.keys", std::ios::binary) << keyScript(links);
    const Run run = spawn({kora.string(), "--script", (dir / "run.keys").string(), "--clock",
                           "01-15-2027 09:00:00", "--drive", "A=" + dir.string()},
                          dir);
    const auto matrixBytes = fs::exists(dir / "NET.X11") ? fs::file_size(dir / "NET.X11") : 0;
    if (run.status != 0 || matrixBytes == 0) {
      std::fprintf(stderr, "network_matrix_bench: the run for N = %d failed (status %d)\n", n,
                   run.status);
      return 1;
    }
    std::printf("%6d %8s %12.3f %12.3f %12.1f %14.1f\n", n,
                links.substr(0, links.find('\r')).c_str(), run.seconds, run.cpuSeconds,
                static_cast<double>(run.maxRssKb) / 1024.0,
                static_cast<double>(matrixBytes) / 1e6);
    std::fflush(stdout);
  }
  // The parts in this process come after every run: a child's peak memory
  // counts what its parent held when it started.
  for (const int n : sizes) {
    const fs::path dir = work / std::to_string(n);
    const kora::DistanceFile file = kora::parseDistanceFile(bytesOf(dir / "NET.D11"), 1);
    std::printf("%6d", n);
    inProcess(file);
    if (n == 1000) {
      const auto start = Clock::now();
      const kora::test::ReferenceMatrix ref = kora::test::referenceMatrix(file);
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      const bool same = ref.connected && ref.bytes == bytesOf(dir / "NET.X11");
      std::printf("%6d  node-by-node method, matrix only, in process: %.3f s (%s)\n", n, seconds,
                  same ? "same bytes" : "BYTES DIFFER");
      if (!same) {
        return 1;
      }
    }
    fs::remove_all(dir);
  }
  fs::remove_all(work);
  return 0;
}
