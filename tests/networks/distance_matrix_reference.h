#pragma once

// The distance matrix by the plain settle-the-nearest method over full
// node tables, one source at a time: about Nmax^3 steps. It defines the
// files the fast build must write byte for byte; the benchmark times it.

#include <string>
#include <vector>

#include "networks/network_files.h"
#include "shell/number_form.h"

namespace kora::test {

struct ReferenceMatrix {
  bool connected = true;
  bool warning = false;  // some value is 1000000 or more
  std::string bytes;     // the matrix file (complete only when connected)
};

inline ReferenceMatrix referenceMatrix(const DistanceFile& file) {
  const int n = file.highestNode;
  const auto at = [n](int i, int j) {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(n + 1) +
           static_cast<std::size_t>(j);
  };
  // DM(i, i) = 0, DM(i, j) = 9000000, then every record for its pair, the
  // last one winning.
  std::vector<float> dm(at(n, n) + 1, NoLinkDistance);
  for (int i = 1; i <= n; ++i) {
    dm[at(i, i)] = 0;
  }
  for (const DistanceRecord& r : file.records) {
    if (r.from != r.to) {
      dm[at(r.from, r.to)] = r.distance;
    }
  }
  ReferenceMatrix out;
  out.bytes = distanceMatrixFileText(DistanceMatrix{file.highestNode, {}});
  std::vector<float> t(static_cast<std::size_t>(n) + 1);
  std::vector<float> p(static_cast<std::size_t>(n) + 1);
  std::vector<bool> settled(static_cast<std::size_t>(n) + 1);
  char line[NumberFormMaxSize + 2];
  for (int s = 1; s <= n; ++s) {
    for (int i = 1; i <= n; ++i) {
      t[static_cast<std::size_t>(i)] = i == s ? 0.0f : NoLinkDistance;
      p[static_cast<std::size_t>(i)] = 0;
      settled[static_cast<std::size_t>(i)] = false;
    }
    int u = s;
    for (;;) {
      for (int i = 1; i <= n; ++i) {
        if (i == s) {
          continue;
        }
        const auto ii = static_cast<std::size_t>(i);
        const float through = dm[at(u, i)] + t[static_cast<std::size_t>(u)];
        if (through < t[ii]) {
          t[ii] = through;
          settled[ii] = false;
        }
      }
      int v = 0;
      bool unsettledLeft = false;
      for (int i = 1; i <= n; ++i) {
        const auto ii = static_cast<std::size_t>(i);
        if (i == s || settled[ii]) {
          continue;
        }
        unsettledLeft = true;
        if (t[ii] < NoLinkDistance && (v == 0 || t[ii] < t[static_cast<std::size_t>(v)])) {
          v = i;
        }
      }
      if (v == 0) {
        if (unsettledLeft) {
          out.connected = false;
          return out;
        }
        break;
      }
      settled[static_cast<std::size_t>(v)] = true;
      p[static_cast<std::size_t>(v)] = t[static_cast<std::size_t>(v)];
      u = v;
    }
    for (int i = 1; i <= n; ++i) {
      const float value = p[static_cast<std::size_t>(i)];
      out.warning = out.warning || value >= OneWayPenalty;
      out.bytes.append(line, writeMatrixLine(line, value));
    }
  }
  return out;
}

}  // namespace kora::test
