#pragma once

// A plain dense-matrix computation of the spatial statistics, written
// straight from their textbook definitions, to check the sparse program
// code against. Nothing of the program's own statistics code is used.
#include <cmath>
#include <vector>

#include "autocorrelation/spatial_weights.h"

namespace kora::test {

using Dense = std::vector<std::vector<double>>;

// Lists hold region numbers from 1, hence j - 1. Row-standardised, a region with four neighbours
// gives each 0.25; an island keeps a row of zeros, so nothing is divided by zero.
inline Dense denseWeights(const NeighbourLists& lists, bool rowStandardised) {
  const std::size_t n = static_cast<std::size_t>(lists.count());
  Dense w(n, std::vector<double>(n, 0.0));
  for (std::size_t i = 0; i < n; ++i) {
    const auto& l = lists.lists[i];
    for (int j : l) {
      w[i][static_cast<std::size_t>(j - 1)] =
          rowStandardised ? 1.0 / static_cast<double>(l.size()) : 1.0;
    }
  }
  return w;
}

struct DenseFigures {
  double I = 0, EI = 0, varNormal = 0, varRandom = 0, C = 0, varCNormal = 0, varCRandom = 0;
  std::vector<double> local;
};

// Needs at least four values that are not all equal and at least one link, since N - 3, m2 and S0
// are divisors.
inline DenseFigures denseFigures(const Dense& w, const std::vector<double>& x) {
  const std::size_t n = x.size();
  const double N = static_cast<double>(n);
  double mean = 0;
  for (double v : x) mean += v / N;
  std::vector<double> z(n);
  double m2 = 0, m4 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    z[i] = x[i] - mean;
    m2 += z[i] * z[i];
    m4 += std::pow(z[i], 4);
  }
  double S0 = 0, S1 = 0, S2 = 0, cross = 0, geary = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double rowSum = 0, colSum = 0;
    for (std::size_t j = 0; j < n; ++j) {
      S0 += w[i][j];
      // Visits each pair in both orders: two regions linked both ways with weight 1 add 2 each
      // time, 4 in all.
      S1 += 0.5 * (w[i][j] + w[j][i]) * (w[i][j] + w[j][i]);
      rowSum += w[i][j];
      colSum += w[j][i];
      cross += w[i][j] * z[i] * z[j];
      geary += w[i][j] * (x[i] - x[j]) * (x[i] - x[j]);
    }
    S2 += (rowSum + colSum) * (rowSum + colSum);
  }
  DenseFigures f;
  f.I = N / S0 * cross / m2;
  f.EI = -1 / (N - 1);
  // The first term is the expected square of I, so the squared expectation is taken off.
  f.varNormal = (N * N * S1 - N * S2 + 3 * S0 * S0) / ((N * N - 1) * S0 * S0) - f.EI * f.EI;
  // m2 and m4 are still plain sums, so they are divided by N here to give the kurtosis.
  const double k = (m4 / N) / std::pow(m2 / N, 2);
  f.varRandom = (N * ((N * N - 3 * N + 3) * S1 - N * S2 + 3 * S0 * S0) -
                 k * ((N * N - N) * S1 - 2 * N * S2 + 6 * S0 * S0)) /
                    ((N - 1) * (N - 2) * (N - 3) * S0 * S0) -
                f.EI * f.EI;
  f.C = (N - 1) * geary / (2 * S0 * m2);
  f.varCNormal = ((2 * S1 + S2) * (N - 1) - 4 * S0 * S0) / (2 * (N + 1) * S0 * S0);
  f.varCRandom = ((N - 1) * S1 * (N * N - 3 * N + 3 - (N - 1) * k) -
                  0.25 * (N - 1) * S2 * (N * N + 3 * N - 6 - (N * N - N + 2) * k) +
                  S0 * S0 * (N * N - 3 - (N - 1) * (N - 1) * k)) /
                 (N * (N - 2) * (N - 3) * S0 * S0);
  // These local values add up to S0 times the global I.
  for (std::size_t i = 0; i < n; ++i) {
    double lag = 0;
    for (std::size_t j = 0; j < n; ++j) lag += w[i][j] * z[j];
    f.local.push_back(z[i] / (m2 / N) * lag);
  }
  return f;
}

}  // namespace kora::test
