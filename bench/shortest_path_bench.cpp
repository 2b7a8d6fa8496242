// The route search of option 4.3 for N = 1000, 4000 and 10000 nodes of a
// generated road-like network (a jittered grid with diagonals, a tenth of
// the links one-way): the dense table of direct distances searched node by
// node (up to 4000 nodes: the table alone is 4 N * N bytes) against the
// lists per from-node searched with a queue. Each is timed in two steps:
// the direct distances from the distance file, and the routes from the
// middle node. Before the timed benchmarks each method runs once in a
// child process for its peak resident memory; a summary table follows.
//
//   shortest_path_bench [--sizes=1000,4000,10000] [benchmark options]
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "location/shortest_path.h"
#include "networks/distance_file_build.h"
#include "networks/network_files.h"
#include "bench/generated_network.h"
#include "tests/location/shortest_path_reference.h"

using Clock = std::chrono::steady_clock;

namespace {

std::vector<int> sizes = {1000, 4000, 10000};
constexpr int DenseUpTo = 4000;

const kora::DistanceFile& networkOf(int n) {
  static std::map<int, kora::DistanceFile> files;
  auto it = files.find(n);
  if (it == files.end()) {
    it = files.emplace(n, kora::bench::generated(n)).first;
  }
  return it->second;
}

// ------------------------------------------------- one run in a child

// Peak resident memory in MB of `step` run in a child forked before any
// network is made, so the child holds only what the step makes.
double peakMbInChild(const std::function<void()>& step) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    step();
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct Peaks {
  double file = 0;   // the distance file alone
  double lists = 0;  // the file, the lists and the routes
  double dense = -1; // the file, the dense table and the routes
};
std::map<int, Peaks> peaks;

void measurePeaks() {
  for (const int n : sizes) {
    Peaks& p = peaks[n];
    p.file = peakMbInChild([n] { benchmark::DoNotOptimize(kora::bench::generated(n).records.data()); });
    p.lists = peakMbInChild([n] {
      const kora::DistanceFile file = kora::bench::generated(n);
      const kora::Routes r = kora::routesFrom(kora::directDistanceTable(file, n), n / 2);
      benchmark::DoNotOptimize(r.distance.data());
    });
    if (n <= DenseUpTo) {
      p.dense = peakMbInChild([n] {
        const kora::DistanceFile file = kora::bench::generated(n);
        const kora::test::DenseRoutes r =
            kora::test::denseRoutesFrom(kora::test::denseDirectDistances(file, n), n / 2);
        benchmark::DoNotOptimize(r.distance.data());
      });
    }
  }
}

// ------------------------------------------------------- benchmarks

std::map<std::string, double> timed;  // seconds per iteration, by name

template <class Step>
void registerTimed(const std::string& name, int iterations, Step step) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [name, step](benchmark::State& st) {
                                 Clock::duration total{};
                                 for (auto _ : st) {
                                   const auto start = Clock::now();
                                   step();
                                   total += Clock::now() - start;
                                 }
                                 if (st.iterations() > 0) {
                                   timed[name] = std::chrono::duration<double>(total).count() /
                                                 static_cast<double>(st.iterations());
                                 }
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(iterations);
}

// The tables each routes benchmark searches, made before any is timed.
std::map<int, kora::DirectDistanceTable> listTables;
std::map<int, kora::test::DenseDirectDistances> denseTables;

void registerAll() {
  for (const int n : sizes) {
    listTables[n] = kora::directDistanceTable(networkOf(n), n);
    if (n <= DenseUpTo) {
      denseTables[n] = kora::test::denseDirectDistances(networkOf(n), n);
    }
  }
  for (const int n : sizes) {
    const std::string k = std::to_string(n);
    const int source = n / 2;
    registerTimed("Lists/Build/" + k, 10, [n] {
      benchmark::DoNotOptimize(kora::directDistanceTable(networkOf(n), n).links.to.data());
    });
    registerTimed("Lists/Routes/" + k, 10, [n, source] {
      benchmark::DoNotOptimize(kora::routesFrom(listTables[n], source).distance.data());
    });
    // Every route text made once: what keeping them all would have cost.
    registerTimed("Lists/AllTexts/" + k, 3, [n, source] {
      const kora::Routes r = kora::routesFrom(listTables[n], source);
      std::size_t bytes = 0;
      for (std::size_t i = 0; i < r.path.size(); ++i) {
        bytes += r.path[i].size();
      }
      benchmark::DoNotOptimize(bytes);
    });
    if (n <= DenseUpTo) {
      registerTimed("Dense/Build/" + k, 3, [n] {
        benchmark::DoNotOptimize(kora::test::denseDirectDistances(networkOf(n), n).dd.data());
      });
      registerTimed("Dense/Routes/" + k, n >= 4000 ? 1 : 3, [n, source] {
        benchmark::DoNotOptimize(
            kora::test::denseRoutesFrom(denseTables[n], source).distance.data());
      });
    }
  }
}

// A value in a column of `width`, or "-" where it was not measured.
std::string cell(double v, int width, int decimals) {
  char buf[40];
  if (v < 0) {
    std::snprintf(buf, sizeof buf, "%*s", width, "-");
  } else {
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
  }
  return buf;
}

void summary() {
  const auto t = [](const std::string& name) {
    const auto it = timed.find(name);
    return it == timed.end() ? -1.0 : it->second * 1000;
  };
  std::printf("\n%6s %8s | %12s %12s %10s | %12s %12s %10s | %12s\n", "N", "records",
              "dense DD ms", "routes ms", "peak MB", "lists DD ms", "routes ms", "peak MB",
              "all texts ms");
  for (const int n : sizes) {
    const std::string k = std::to_string(n);
    const Peaks& p = peaks[n];
    std::printf("%6d %8zu | %s %s %s | %s %s %s | %s\n", n, networkOf(n).records.size(),
                cell(t("Dense/Build/" + k), 12, 2).c_str(),
                cell(t("Dense/Routes/" + k), 12, 2).c_str(), cell(p.dense, 10, 1).c_str(),
                cell(t("Lists/Build/" + k), 12, 3).c_str(),
                cell(t("Lists/Routes/" + k), 12, 3).c_str(), cell(p.lists, 10, 1).c_str(),
                cell(t("Lists/AllTexts/" + k), 12, 2).c_str());
  }
  std::printf("(peak MB: the whole child process; the distance file alone takes");
  for (const int n : sizes) {
    std::printf(" %.1f at %d", peaks[n].file, n);
  }
  std::printf(")\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest = kora::bench::takeSizes(argc, argv, sizes);
  int count = static_cast<int>(rest.size());
  measurePeaks();
  registerAll();
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  summary();
  return 0;
}
