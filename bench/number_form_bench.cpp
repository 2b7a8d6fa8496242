// The number form against std::to_chars on the same values. Large matrix
// files hold millions of numbers, so writing one should cost at most about
// twice a plain to_chars.
//
// The values are what the data files hold: single-precision reals widened to
// double (distances with fractions, coordinates, small weights) and whole
// numbers (counts, point and node numbers). The single-precision writer is
// measured on the same mix and on the lines of a distance matrix (sums of
// road lengths from a fraction of a unit to tens of thousands), against the
// double writer given the same values widened.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "shell/number_form.h"

namespace {

const std::vector<double>& values() {
  static const std::vector<double> v = [] {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> distance(0.0f, 10000.0f);
    std::uniform_real_distribution<float> small(-1.0f, 1.0f);
    std::uniform_int_distribution<int> whole(0, 999);
    std::vector<double> out;
    for (int i = 0; i < 4096; ++i) {
      switch (i % 4) {
        case 0:
        case 1:
          out.push_back(static_cast<double>(distance(rng)));
          break;
        case 2:
          out.push_back(static_cast<double>(small(rng) * 0.01f));
          break;
        default:
          out.push_back(whole(rng));
          break;
      }
    }
    return out;
  }();
  return v;
}

// The mix above as single-precision values (all of them are).
const std::vector<float>& mixedFloats() {
  static const std::vector<float> v = [] {
    std::vector<float> out;
    for (double d : values()) {
      out.push_back(static_cast<float>(d));
    }
    return out;
  }();
  return v;
}

// Shortest-path distances: sums of a few dozen road lengths.
const std::vector<float>& distanceFloats() {
  static const std::vector<float> v = [] {
    std::mt19937 rng(4000);
    std::uniform_real_distribution<float> link(0.5f, 900.0f);
    std::uniform_int_distribution<int> links(1, 60);
    std::vector<float> out;
    for (int i = 0; i < 4096; ++i) {
      float sum = 0;
      for (int k = links(rng); k > 0; --k) {
        sum += link(rng);
      }
      out.push_back(sum);
    }
    return out;
  }();
  return v;
}

const std::vector<float>& floatSet(int which) {
  return which == 0 ? distanceFloats() : mixedFloats();
}

void BM_NumberForm(benchmark::State& state) {
  const auto& v = values();
  std::size_t i = 0;
  for (auto _ : state) {
    std::string s = kora::numberForm(v[i++ & 4095]);
    benchmark::DoNotOptimize(s.data());
  }
}

void BM_WriteNumberForm(benchmark::State& state) {
  const auto& v = values();
  char buf[kora::NumberFormMaxSize];
  std::size_t i = 0;
  for (auto _ : state) {
    char* end = kora::writeNumberForm(buf, v[i++ & 4095]);
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
  }
}

// The single-precision values through the double writer (AsDouble) or
// the single-precision one (arg 0: distances, 1: the mix).
template <bool AsDouble>
void BM_WriteNumberFormOfFloats(benchmark::State& state) {
  const auto& v = floatSet(static_cast<int>(state.range(0)));
  char buf[kora::NumberFormMaxSize];
  std::size_t i = 0;
  for (auto _ : state) {
    const float value = v[i++ & 4095];
    char* end = AsDouble ? kora::writeNumberForm(buf, static_cast<double>(value))
                         : kora::writeNumberForm(buf, value);
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
  }
}

// A row of a matrix file: the distances one after another into one buffer,
// through the double writer (arg 0) or the single-precision one (arg 1).
// Items are values, so the time of one is the inverse of items_per_second.
void BM_WriteDistanceRow(benchmark::State& state) {
  const auto& v = distanceFloats();
  std::vector<char> text(v.size() * kora::NumberFormMaxSize);
  const bool single = state.range(0) != 0;
  for (auto _ : state) {
    char* out = text.data();
    if (single) {
      for (const float d : v) {
        out = kora::writeNumberForm(out, d);
      }
    } else {
      for (const float d : v) {
        out = kora::writeNumberForm(out, static_cast<double>(d));
      }
    }
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(v.size()));
}

// Shortest round-trip text: the usual fast way to write a double.
void BM_ToCharsShortest(benchmark::State& state) {
  const auto& v = values();
  char buf[32];
  std::size_t i = 0;
  for (auto _ : state) {
    auto res = std::to_chars(buf, buf + sizeof buf, v[i++ & 4095]);
    benchmark::DoNotOptimize(res.ptr);
    benchmark::ClobberMemory();
  }
}

// Sixteen significant digits, the precision the number form asks for.
void BM_ToCharsPrecision16(benchmark::State& state) {
  const auto& v = values();
  char buf[32];
  std::size_t i = 0;
  for (auto _ : state) {
    auto res = std::to_chars(buf, buf + sizeof buf, v[i++ & 4095],
                             std::chars_format::scientific, 15);
    benchmark::DoNotOptimize(res.ptr);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_NumberForm);
BENCHMARK(BM_WriteNumberForm);
BENCHMARK_TEMPLATE(BM_WriteNumberFormOfFloats, true)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_WriteNumberFormOfFloats, false)->Arg(0)->Arg(1);
BENCHMARK(BM_WriteDistanceRow)->Arg(0)->Arg(1);
BENCHMARK(BM_ToCharsShortest);
BENCHMARK(BM_ToCharsPrecision16);

BENCHMARK_MAIN();
