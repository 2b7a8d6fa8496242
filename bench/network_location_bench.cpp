// The interchange search of the network analysis on the OR-Library
// p-median instances with at most nine medians (n = 100 to 900). The
// distance matrices are built once, outside the timed loop.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "location/network_location.h"
#include "tests/location/pmed_instances.h"

namespace {

const kora::test::PmedInstance& instance(const std::string& name) {
  static std::map<std::string, std::unique_ptr<kora::test::PmedInstance>> cache;
  auto& slot = cache[name];
  if (!slot) {
    slot = std::make_unique<kora::test::PmedInstance>(kora::test::loadPmed(name));
  }
  return *slot;
}

void interchangeSearch(benchmark::State& state, const std::string& name) {
  const kora::test::PmedInstance& inst = instance(name);
  if (inst.problem.nodes == 0) {
    state.SkipWithError("instance not found");
    return;
  }
  kora::NetworkResult result;
  for (auto _ : state) {
    result = kora::locateInNetwork(inst.problem);
    benchmark::DoNotOptimize(result);
  }
  state.counters["n"] = inst.problem.nodes;
  state.counters["total"] = static_cast<double>(result.best.sum);
  state.counters["optimum"] = static_cast<double>(inst.optimum);
}

const bool registered = [] {
  for (const std::string& name : kora::test::pmedNamesUpToNine()) {
    benchmark::RegisterBenchmark(
        ("InterchangeSearch/" + name).c_str(),
        [name](benchmark::State& st) { interchangeSearch(st, name); })
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
