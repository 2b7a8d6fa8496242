// Large networks end to end: for N = 1000, 4000 and 10000 nodes of a
// generated road-like network (a jittered grid with diagonals, a tenth of
// the links one-way), the matrix build (shortest distances and the text of
// the matrix file), the matrix read, the network location for p = 5 and
// p = 9, and the shortest path (the count, one source's row, the distance
// file and the routes).
//
// The peer of the build, in the same run: a general-purpose graph
// library's shortest paths from every source (compressed sparse rows,
// Dijkstra's method with its own heap) followed by a fast text write of
// the same values (shortest round-trip text of each float). The peer of
// the read is the data-file reader taking the items one by one.
//
// Before the timed benchmarks each step runs once in a child process from
// the files on disk, for its wall time and peak resident memory; a summary
// table follows the benchmarks.
//
//   network_speed_bench [--sizes=1000,4000,10000] [benchmark options]
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths_no_color_map.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/generated_network.h"
#include "frontends/common/thread_workers.h"
#include "location/network_location.h"
#include "location/shortest_path.h"
#include "networks/distance_file_build.h"
#include "networks/distance_matrix_build.h"
#include "networks/matrix_reader.h"
#include "networks/network_files.h"
#include "platform/machine.h"
#include "shell/data_file.h"
#include "shell/session.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::vector<int> sizes = {1000, 4000, 10000};
fs::path work;

kora::ThreadWorkers& workers() {
  static kora::ThreadWorkers w;
  return w;
}

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path dirOf(int n) { return work / std::to_string(n); }

// A session on the machine's workers whose drive A is the network's folder.
struct BenchSession {
  explicit BenchSession(int n) : s(machine) {
    machine.files.mapDrive('A', dirOf(n));
    machine.workers = &workers();
  }
  kora::Machine machine;
  kora::Session s;
};

// The files of every size: the distance file and the matrix file the
// program writes.
void makeFiles() {
  for (const int n : sizes) {
    fs::create_directories(dirOf(n));
    const kora::DistanceFile file = kora::bench::generated(n);
    std::ofstream(dirOf(n) / "NET.D11", std::ios::binary) << kora::distanceFileText(file);
    std::ofstream out(dirOf(n) / "NET.X11", std::ios::binary);
    kora::MatrixSink sink;
    sink.write = [&](std::span<const std::string_view> pieces) {
      for (const std::string_view p : pieces) {
        out.write(p.data(), static_cast<std::streamsize>(p.size()));
      }
    };
    const kora::MatrixBuildResult r = kora::buildDistanceMatrix(file, &workers(), sink);
    if (!r.connected) {
      std::fprintf(stderr, "network_speed_bench: generated network of %d not connected\n", n);
      std::exit(1);
    }
  }
}

// ------------------------------------------------------------ the steps

// The build as the program stages the matrix file (the commit, which
// waits for the disk, is left out, as the peer's write does not wait for
// it either).
void buildStep(int n) {
  BenchSession b(n);
  const kora::DistanceFile file = kora::readDistanceFile(b.s, "A:NET.D11");
  kora::FileStore::StagedWriter out(b.machine.files, "A:BUILT.X11");
  kora::MatrixSink sink;
  sink.write = [&](std::span<const std::string_view> pieces) { out.write(pieces); };
  kora::buildDistanceMatrix(file, &workers(), sink);
  out.close();
}

// Before each timed build and peer run, outside the timing: the last run's
// file is removed and every written byte is on the disk, so that no run
// waits for another's bytes to go out (this disk takes a few hundred
// megabytes a second, and the system holds back a writer once enough
// bytes wait).
void freshStart(int n) {
  std::error_code ec;
  for (const char* name : {".BUILT.X11.kora-new", "PEER.TXT"}) {
    fs::remove(dirOf(n) / name, ec);
  }
  ::sync();
}

kora::DistanceMatrix readStep(int n) {
  BenchSession b(n);
  return kora::readDistanceMatrixFile(b.s, "A:NET.X11");
}

kora::NetworkProblem problemOf(kora::DistanceMatrix m, int p) {
  kora::NetworkProblem problem;
  problem.nodes = m.count;
  problem.dm = std::move(m.values);
  problem.w.assign(static_cast<std::size_t>(problem.nodes), 1);
  problem.status.assign(static_cast<std::size_t>(problem.nodes), kora::NodeStatus::Candidate);
  problem.sites = p;
  return problem;
}

kora::NetworkResult locationStep(int n, int p) {
  const kora::NetworkProblem problem = problemOf(readStep(n), p);
  return kora::locateInNetwork(problem, {}, &workers());
}

// As option 4.3 does it: the count, the row of the source, the distance
// file, the routes from the source.
std::size_t pathStep(int n) {
  BenchSession b(n);
  const int count =
      kora::scanDistanceMatrixFile(b.s, "A:NET.X11", 1, {kora::MatrixWanted::Kind::CountOnly})
          .count;
  const int source = count / 2;
  const kora::DistanceMatrix row =
      kora::scanDistanceMatrixFile(b.s, "A:NET.X11", 1, {kora::MatrixWanted::Kind::Row, source});
  const kora::DistanceFile links = kora::readDistanceFile(b.s, "A:NET.D11");
  const kora::DirectDistanceTable direct = kora::directDistanceTable(links, count);
  const kora::Routes routes = kora::routesFrom(direct, source);
  return row.values.size() + routes.path.size();
}

// The peer: shortest paths from every source with the graph library, then
// the values as text, one a line, to a file (with `to` empty: the shortest
// paths alone).
void peerStep(const kora::DistanceFile& file, const fs::path& to) {
  const kora::DirectDistances dm = kora::directDistances(file);
  const auto n = static_cast<std::size_t>(dm.nodes);
  std::vector<std::pair<std::size_t, std::size_t>> arcs;
  std::vector<float> weights;
  for (std::size_t u = 0; u < n; ++u) {
    for (auto k = static_cast<std::size_t>(dm.first[u]);
         k < static_cast<std::size_t>(dm.first[u + 1]); ++k) {
      arcs.emplace_back(u, static_cast<std::size_t>(dm.to[k] - 1));
      weights.push_back(dm.length[k]);
    }
  }
  using Graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property,
                                                   boost::property<boost::edge_weight_t, float>>;
  const Graph g(boost::edges_are_sorted, arcs.begin(), arcs.end(), weights.begin(), n);
  std::vector<float> distance(n);
  std::vector<std::size_t> predecessor(n);
  std::string text;
  text.reserve(n * 12);
  std::FILE* out = to.empty() ? nullptr : std::fopen(to.c_str(), "wb");
  for (std::size_t s = 0; s < n; ++s) {
    boost::dijkstra_shortest_paths_no_color_map(
        g, s,
        boost::distance_map(distance.data())
            .predecessor_map(predecessor.data())
            .distance_inf(std::numeric_limits<float>::infinity()));
    if (out == nullptr) {
      benchmark::DoNotOptimize(distance.data());
      continue;
    }
    text.clear();
    char buf[32];
    for (const float d : distance) {
      const auto r = std::to_chars(buf, buf + sizeof buf, d);
      text.append(buf, r.ptr);
      text += "\r\n";
    }
    std::fwrite(text.data(), 1, text.size(), out);
  }
  if (out != nullptr) {
    std::fclose(out);
  }
}

// The program's shortest distances from every source on one thread, the
// rows thrown away: the part of the build the peer's graph library does.
void solveStep(const kora::DistanceFile& file) {
  const kora::DirectDistances dm = kora::directDistances(file);
  kora::ShortestDistances solver(dm);
  std::vector<float> row(static_cast<std::size_t>(dm.nodes));
  for (int s = 1; s <= dm.nodes; ++s) {
    solver.fromSource(s, row.data());
    benchmark::DoNotOptimize(row.data());
  }
}

// The data-file reader taking the items one by one, as the matrix file
// was read before.
kora::DistanceMatrix oneByOne(const std::string& bytes) {
  kora::DataFileReader in{bytes, 1};
  kora::DistanceMatrix m;
  m.count = in.readInteger();
  m.values.resize(static_cast<std::size_t>(m.count) * static_cast<std::size_t>(m.count));
  for (float& v : m.values) {
    v = in.readReal();
  }
  return m;
}

// ------------------------------------------------- one run in a child

struct ChildRun {
  double seconds = 0;
  double peakMb = 0;
};
std::map<std::string, ChildRun> childRuns;

ChildRun inChild(const std::function<void()>& step) {
  std::fflush(nullptr);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    step();
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  ChildRun r;
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    r.seconds = -1;
  }
  return r;
}

void measureInChildren() {
  for (const int n : sizes) {
    const std::string k = std::to_string(n);
    freshStart(n);
    childRuns["build " + k] = inChild([n] { buildStep(n); });
    childRuns["read " + k] = inChild([n] { benchmark::DoNotOptimize(readStep(n)); });
    childRuns["p5 " + k] = inChild([n] { benchmark::DoNotOptimize(locationStep(n, 5)); });
    childRuns["p9 " + k] = inChild([n] { benchmark::DoNotOptimize(locationStep(n, 9)); });
    childRuns["path " + k] = inChild([n] { benchmark::DoNotOptimize(pathStep(n)); });
  }
}

// ------------------------------------------------------- benchmarks

std::map<std::string, double> timed;  // seconds per iteration, by name

void record(benchmark::State& state, const std::string& name, Clock::duration total) {
  if (state.iterations() > 0) {
    timed[name] = std::chrono::duration<double>(total).count() /
                  static_cast<double>(state.iterations());
  }
}

void registerAll() {
  for (const int n : sizes) {
    const std::string k = std::to_string(n);
    const auto timedLoop = [](const std::string& name, std::function<void()> step,
                              std::function<void()> before = nullptr) {
      return [name, step, before](benchmark::State& st) {
        Clock::duration total{};
        for (auto _ : st) {
          if (before) {
            st.PauseTiming();
            before();
            st.ResumeTiming();
          }
          const auto start = Clock::now();
          step();
          total += Clock::now() - start;
        }
        record(st, name, total);
      };
    };
    const auto reg = [](const std::string& name, std::function<void(benchmark::State&)> f,
                        int iterations) {
      benchmark::RegisterBenchmark(name.c_str(), f)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Iterations(iterations);
    };
    const int few = n >= 10000 ? 1 : 3;
    reg("MatrixBuild/" + k, timedLoop("build " + k, [n] { buildStep(n); }, [n] { freshStart(n); }),
        few);
    if (n <= 4000) {
      reg("PeerAllPairsAndTextWrite/" + k, timedLoop("peer " + k, [n] {
            const kora::DistanceFile file =
                kora::parseDistanceFile(bytesOf(dirOf(n) / "NET.D11"), 1);
            peerStep(file, dirOf(n) / "PEER.TXT");
          }, [n] { freshStart(n); }), few);
      reg("SolveOnOneThread/" + k, timedLoop("solve " + k, [n] {
            solveStep(kora::parseDistanceFile(bytesOf(dirOf(n) / "NET.D11"), 1));
          }), 1);
      reg("PeerSolveOnOneThread/" + k, timedLoop("peer solve " + k, [n] {
            peerStep(kora::parseDistanceFile(bytesOf(dirOf(n) / "NET.D11"), 1), {});
          }), 1);
      reg("MatrixReadOneByOne/" + k, timedLoop("read one by one " + k, [n] {
            benchmark::DoNotOptimize(oneByOne(bytesOf(dirOf(n) / "NET.X11")));
          }), 1);
    }
    reg("MatrixReadOnOneThread/" + k, timedLoop("read one thread " + k, [n] {
          BenchSession b(n);
          b.machine.workers = nullptr;
          benchmark::DoNotOptimize(kora::readDistanceMatrixFile(b.s, "A:NET.X11"));
        }), 1);
    reg("MatrixRead/" + k, timedLoop("read " + k, [n] { benchmark::DoNotOptimize(readStep(n)); }),
        few);
    for (const int p : {5, 9}) {
      reg("NetworkLocation/" + k + "/p" + std::to_string(p),
          [n, p, k](benchmark::State& st) {
            const kora::NetworkProblem problem = problemOf(readStep(n), p);
            Clock::duration total{};
            kora::NetworkResult r;
            for (auto _ : st) {
              const auto start = Clock::now();
              r = kora::locateInNetwork(problem, {}, &workers());
              total += Clock::now() - start;
            }
            st.counters["total"] = static_cast<double>(r.best.sum);
            record(st, "p" + std::to_string(p) + " " + k, total);
          },
          1);
    }
    reg("ShortestPath/" + k, timedLoop("path " + k, [n] { benchmark::DoNotOptimize(pathStep(n)); }),
        few);
  }
}

void summary() {
  std::printf("\n%6s %10s %10s %8s %10s %10s %10s %10s %10s\n", "N", "build s", "peer s",
              "ratio", "read s", "old read s", "p=5 s", "p=9 s", "path s");
  for (const int n : sizes) {
    const std::string k = std::to_string(n);
    const auto t = [&](const std::string& name) {
      const auto it = timed.find(name);
      return it == timed.end() ? -1.0 : it->second;
    };
    const double build = t("build " + k), peer = t("peer " + k);
    std::printf("%6d %10.3f %10.3f %8.3f %10.3f %10.3f %10.3f %10.3f %10.3f\n", n, build, peer,
                peer > 0 ? build / peer : -1.0, t("read " + k), t("read one by one " + k),
                t("p5 " + k), t("p9 " + k), t("path " + k));
  }
  std::printf("\nEach step once in a child process, from the files (wall seconds / peak RSS MB):\n");
  std::printf("%6s %16s %16s %16s %16s %16s %10s\n", "N", "build", "read", "p=5", "p=9", "path",
              "matrix MB");
  for (const int n : sizes) {
    const std::string k = std::to_string(n);
    const auto c = [&](const std::string& name) {
      const ChildRun& r = childRuns[name + " " + k];
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.2f / %.0f", r.seconds, r.peakMb);
      return std::string(buf);
    };
    std::printf("%6d %16s %16s %16s %16s %16s %10.1f\n", n, c("build").c_str(), c("read").c_str(),
                c("p5").c_str(), c("p9").c_str(), c("path").c_str(),
                static_cast<double>(fs::file_size(dirOf(n) / "NET.X11")) / 1e6);
  }
  std::printf("(%d worker threads)\n", workers().count());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest = kora::bench::takeSizes(argc, argv, sizes);
  int count = static_cast<int>(rest.size());
  work = fs::temp_directory_path() / ("kora-speed-bench-" + std::to_string(getpid()));
  makeFiles();
  measureInChildren();
  registerAll();
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  summary();
  fs::remove_all(work);
  return 0;
}
