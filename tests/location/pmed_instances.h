#pragma once

// The OR-Library p-median instances of tests/reference, as the
// network analysis sees them: the all-pairs distance matrix built from the
// edge list (a later line for a pair overwrites an earlier one), unit
// weights, and the published optimum.

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "location/network_location.h"

namespace kora::test {

struct PmedInstance {
  std::string name;
  int p = 0;
  long long optimum = 0;
  NetworkProblem problem;
};

inline std::string referenceDir() {
#ifdef KORA_REFERENCE_DIR
  return KORA_REFERENCE_DIR;
#else
  return "tests/reference";
#endif
}

inline long long publishedOptimum(const std::string& name) {
  std::ifstream in(referenceDir() + "/pmed/pmed_optimal.csv");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string n, nodes, p, optimum;
    std::getline(fields, n, ',');
    std::getline(fields, nodes, ',');
    std::getline(fields, p, ',');
    std::getline(fields, optimum, ',');
    if (n == name) {
      return std::stoll(optimum);
    }
  }
  return -1;
}

// Reads pmedN.txt and runs Floyd's method.
inline PmedInstance loadPmed(const std::string& name) {
  PmedInstance inst;
  inst.name = name;
  std::ifstream in(referenceDir() + "/pmed/" + name + ".txt");
  int n = 0, edges = 0;
  in >> n >> edges >> inst.p;
  const auto size = static_cast<std::size_t>(n);
  const double infinity = 1e30;
  std::vector<double> c(size * size, infinity);
  for (std::size_t i = 0; i < size; ++i) {
    c[i * size + i] = 0;
  }
  for (int e = 0; e < edges; ++e) {
    std::size_t i = 0, j = 0;
    double cost = 0;
    in >> i >> j >> cost;
    c[(i - 1) * size + (j - 1)] = cost;
    c[(j - 1) * size + (i - 1)] = cost;
  }
  for (std::size_t k = 0; k < size; ++k) {
    for (std::size_t i = 0; i < size; ++i) {
      const double ik = c[i * size + k];
      double* row = &c[i * size];
      const double* krow = &c[k * size];
      for (std::size_t j = 0; j < size; ++j) {
        row[j] = std::min(row[j], ik + krow[j]);
      }
    }
  }
  inst.problem.nodes = n;
  // The distances are whole numbers, held exactly as floats.
  inst.problem.dm.resize(size * size);
  std::transform(c.begin(), c.end(), inst.problem.dm.begin(),
                 [](double v) { return static_cast<float>(v); });
  inst.problem.w.assign(size, 1);
  inst.problem.status.assign(size, NodeStatus::Candidate);
  inst.problem.sites = inst.p;
  inst.optimum = publishedOptimum(name);
  return inst;
}

// The instances with at most nine medians.
inline const std::vector<std::string>& pmedNamesUpToNine() {
  static const std::vector<std::string> names = {"pmed1",  "pmed6",  "pmed11",
                                                 "pmed16", "pmed21", "pmed26",
                                                 "pmed31", "pmed35", "pmed38"};
  return names;
}

}  // namespace kora::test
