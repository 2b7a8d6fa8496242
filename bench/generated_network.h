#pragma once

// The road-like networks the network benchmarks share, and their sizes
// option.

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "networks/distance_file_build.h"
#include "networks/network_files.h"

namespace kora::bench {

// A jittered grid of about n nodes (exactly n: the last row is partial),
// joined to the right, below and on one diagonal of each cell; a tenth of
// the links one-way. Coordinates in 0..1000 with two decimals.
inline kora::DistanceFile generated(int n) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> jitter(-0.35, 0.35);
  const double cell = 1000.0 / side;
  std::vector<float> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    x[static_cast<std::size_t>(i)] =
        static_cast<float>(std::round(((i % side) + 0.5 + jitter(rng)) * cell * 100) / 100);
    y[static_cast<std::size_t>(i)] =
        static_cast<float>(std::round(((i / side) + 0.5 + jitter(rng)) * cell * 100) / 100);
  }
  const kora::NetworkFile net = kora::NetworkFile::numbered(x, y, {1.0f, "km"});
  std::vector<kora::LinkRecord> links;
  const auto link = [&](int a, int b) {
    const bool oneWay = rng() % 10 == 0;
    links.push_back({static_cast<std::int16_t>(links.size() + 1), static_cast<std::int16_t>(a),
                     static_cast<std::int16_t>(b), static_cast<std::int16_t>(oneWay ? 1 : 2)});
  };
  for (int i = 0; i < n; ++i) {
    const bool right = i % side + 1 < side && i + 1 < n;
    const bool down = i + side < n;
    if (right) {
      link(i + 1, i + 2);
    }
    if (down) {
      link(i + 1, i + side + 1);
    }
    if (right && down && i + side + 1 < n) {
      link(i + 1, i + side + 2);
    }
  }
  return kora::buildDistanceFile(net, links);
}

// The arguments without "--sizes=N,N,...", which sets `sizes`; the rest go
// to the benchmark library.
inline std::vector<char*> takeSizes(int argc, char** argv, std::vector<int>& sizes) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.starts_with("--sizes=")) {
      sizes.clear();
      std::string list = a.substr(8);
      for (std::size_t at = 0; at < list.size();) {
        const std::size_t comma = list.find(',', at);
        sizes.push_back(std::atoi(list.substr(at, comma - at).c_str()));
        at = comma == std::string::npos ? list.size() : comma + 1;
      }
    } else {
      rest.push_back(argv[i]);
    }
  }
  return rest;
}

}  // namespace kora::bench
