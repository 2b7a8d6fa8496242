/*
 * Builds lists of which regions neighbour which, from shared points, shared edges or centroid
 * distances, and answers questions about such lists. Contiguity first records the regions that own
 * each point or edge and then pairs the owners; the distance band pairs centroids directly. Those
 * pairs go through fromPairs, which enters both directions, so these lists are symmetric. Nearest
 * neighbours are picked for each region by itself and need not be.
 */
#include "autocorrelation/spatial_weights.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <utility>

#include "shell/number_form.h"

namespace kora {

namespace {

// Pairs hold region numbers from 1 with the smaller first, so a link is in the set once and enters
// each of its two lists once.
NeighbourLists fromPairs(int n, const std::set<std::pair<int, int>>& pairs) {
  NeighbourLists out;
  out.lists.resize(static_cast<std::size_t>(n));
  for (const auto& [a, b] : pairs) {
    out.lists[static_cast<std::size_t>(a - 1)].push_back(b);
    out.lists[static_cast<std::size_t>(b - 1)].push_back(a);
  }
  for (auto& l : out.lists) {
    std::sort(l.begin(), l.end());
  }
  return out;
}

// Every pair of different regions that share one of the keys.
template <typename Key>
std::set<std::pair<int, int>> pairsSharing(const std::map<Key, std::vector<int>>& owners) {
  std::set<std::pair<int, int>> pairs;
  for (const auto& [key, regions] : owners) {
    for (std::size_t a = 0; a < regions.size(); ++a) {
      for (std::size_t b = a + 1; b < regions.size(); ++b) {
        // A region is entered twice for a key when its ring passes the same point or edge again;
        // it must not become its own neighbour.
        if (regions[a] != regions[b]) {
          // Regions 7 and 3 sharing two points give (3, 7) twice, and the set keeps one.
          pairs.insert(std::minmax(regions[a], regions[b]));
        }
      }
    }
  }
  return pairs;
}

void checkCentroids(const std::vector<double>& x, const std::vector<double>& y) {
  if (x.size() != y.size() || x.size() < 2) {
    throw SpatialInputError("Distance weights need the centroids of two regions or more.");
  }
}

}  // namespace

long long NeighbourLists::links() const {
  long long n = 0;
  for (const auto& l : lists) n += static_cast<long long>(l.size());
  return n;
}

int NeighbourLists::mostNeighbours() const {
  std::size_t m = 0;
  for (const auto& l : lists) m = std::max(m, l.size());
  return static_cast<int>(m);
}

std::vector<int> NeighbourLists::islands() const {
  std::vector<int> out;
  for (int r = 1; r <= count(); ++r) {
    if (of(r).empty()) out.push_back(r);
  }
  return out;
}

bool NeighbourLists::symmetric() const {
  for (int r = 1; r <= count(); ++r) {
    for (int j : of(r)) {
      // The range test comes first because of(j) indexes without a check. The binary search relies
      // on the ascending order of the lists.
      if (j < 1 || j > count() || !std::binary_search(of(j).begin(), of(j).end(), r)) {
        return false;
      }
    }
  }
  return true;
}

NeighbourLists NeighbourLists::symmetrised() const {
  std::set<std::pair<int, int>> pairs;
  for (int r = 1; r <= count(); ++r) {
    for (int j : of(r)) pairs.insert(std::minmax(r, j));
  }
  return fromPairs(count(), pairs);
}

NeighbourLists queenContiguity(const RegionTable& regions) {
  std::map<int, std::vector<int>> owners;
  for (int r = 1; r <= regions.count(); ++r) {
    for (std::int16_t p : regions.region(r)) owners[p].push_back(r);
  }
  return fromPairs(regions.count(), pairsSharing(owners));
}

NeighbourLists rookContiguity(const RegionTable& regions) {
  std::map<std::pair<int, int>, std::vector<int>> owners;
  for (int r = 1; r <= regions.count(); ++r) {
    const auto& ring = regions.region(r);
    // The remainder joins the last point to the first: points 4, 9, 6 give the edges 4-9, 6-9 and
    // 4-6.
    for (std::size_t k = 0; k < ring.size() && ring.size() > 1; ++k) {
      const int a = ring[k];
      const int b = ring[(k + 1) % ring.size()];
      // Equal ends are no edge, as when a ring repeats its first point at the end. Ordering the
      // ends lets two regions match on an edge they run along in opposite directions.
      if (a != b) owners[std::minmax(a, b)].push_back(r);
    }
  }
  return fromPairs(regions.count(), pairsSharing(owners));
}

NeighbourLists nearestNeighbours(const std::vector<double>& x, const std::vector<double>& y,
                                 int k) {
  checkCentroids(x, y);
  const int n = static_cast<int>(x.size());
  // Each region has n - 1 others to choose from, so a larger k would sort and read past the end of
  // the candidates.
  if (k < 1 || k >= n) {
    throw SpatialInputError("k must lie between 1 and " + std::to_string(n - 1) +
                            ", the number of regions less one.");
  }
  NeighbourLists out;
  out.lists.resize(x.size());
  std::vector<std::pair<double, int>> by;
  for (int i = 0; i < n; ++i) {
    by.clear();
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      const double dx = x[static_cast<std::size_t>(i)] - x[static_cast<std::size_t>(j)];
      const double dy = y[static_cast<std::size_t>(i)] - y[static_cast<std::size_t>(j)];
      by.emplace_back(dx * dx + dy * dy, j + 1);
    }
    // Pairs compare by squared distance, which orders like distance itself, and then by region
    // number, which settles ties.
    std::partial_sort(by.begin(), by.begin() + k, by.end());
    auto& l = out.lists[static_cast<std::size_t>(i)];
    for (int m = 0; m < k; ++m) l.push_back(by[static_cast<std::size_t>(m)].second);
    // Back from distance order to the region order that the binary searches need.
    std::sort(l.begin(), l.end());
  }
  return out;
}

NeighbourLists distanceBand(const std::vector<double>& x, const std::vector<double>& y,
                            double band) {
  checkCentroids(x, y);
  // The negated test also refuses NaN.
  if (!(band > 0) || !std::isfinite(band)) {
    throw SpatialInputError("The distance band must be above 0 grid units.");
  }
  std::set<std::pair<int, int>> pairs;
  const double d2 = band * band;
  for (std::size_t i = 0; i < x.size(); ++i) {
    for (std::size_t j = i + 1; j < x.size(); ++j) {
      const double dx = x[i] - x[j], dy = y[i] - y[j];
      // Comparing squares saves a root, and a centroid exactly at the band's edge is linked.
      if (dx * dx + dy * dy <= d2) {
        pairs.emplace(static_cast<int>(i) + 1, static_cast<int>(j) + 1);
      }
    }
  }
  if (pairs.empty()) {
    throw SpatialInputError("A band of" + numberForm(band) +
                            "grid units links no two centroids.");
  }
  return fromPairs(static_cast<int>(x.size()), pairs);
}

std::string weightsKindText(WeightsKind kind, double parameter, const std::string& file) {
  switch (kind) {
    case WeightsKind::Queen:
      return "queen contiguity";
    case WeightsKind::Rook:
      return "rook contiguity";
    case WeightsKind::Nearest:
      return numberText(parameter) + " nearest neighbours";
    case WeightsKind::Band:
      // Drops the last character of numberForm's text, which would otherwise trail at the end of
      // the phrase.
      return "distance band" + numberForm(parameter).substr(0, numberForm(parameter).size() - 1);
    case WeightsKind::File:
      return "weights file " + file;
  }
  return {};
}

}  // namespace kora
