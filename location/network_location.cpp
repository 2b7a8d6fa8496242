#include "location/network_location.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <limits>
#include <optional>

#include "shell/rounding.h"

namespace kora {

std::int64_t weightedDistance(float dm, std::int32_t w) {
  if (w == 0) {
    return 0;  // no demand: its access does not matter
  }
  if (dm >= OneWayPenalty) {
    return NoAccess;
  }
  const float product = static_cast<float>(w) * dm;
  return static_cast<std::int64_t>(roundHalfEven(static_cast<double>(product)));
}

namespace {

void addTo(NetworkTotal& total, std::int64_t wd) {
  if (wd == NoAccess) {
    ++total.cutOff;
  } else {
    total.sum += wd;
  }
}

// The weighted distances by site: column j of WD, WD(k, j) for k = 1..Nmax,
// stored contiguously so that a trial sweeps one run of memory. Held in
// 32 bits when every value fits (NoAccess as the largest), else in 64.
template <typename T>
struct WeightedColumns {
  static constexpr T None = std::numeric_limits<T>::max();
  std::size_t n = 0;
  std::vector<T> byColumn;
  const T* column(int node) const {
    return byColumn.data() + static_cast<std::size_t>(node - 1) * n;
  }
  static std::int64_t wide(T v) { return v == None ? NoAccess : static_cast<std::int64_t>(v); }
};

// Runs job(b) for b = 0 .. count - 1 on the workers (and this thread).
void forEachBlock(Workers* workers, std::size_t count, const std::function<void(std::size_t)>& job) {
  if (workers == nullptr || count < 2) {
    for (std::size_t b = 0; b < count; ++b) {
      job(b);
    }
    return;
  }
  std::atomic<std::size_t> next{0};
  const auto share = [&] {
    for (std::size_t b = next.fetch_add(1); b < count; b = next.fetch_add(1)) {
      job(b);
    }
  };
  workers->run([&](int) { share(); }, share);
}

// The columns, or nothing when some value does not fit T.
template <typename T>
std::optional<WeightedColumns<T>> weightedColumns(const NetworkProblem& p, Workers* workers) {
  WeightedColumns<T> wc;
  wc.n = static_cast<std::size_t>(p.nodes);
  const std::size_t n = wc.n;
  wc.byColumn.resize(n * n);
  std::atomic<bool> fits{true};
  // Tiles of 64 x 64, so that both the rows read and the columns written
  // stay in the cache.
  constexpr std::size_t Tile = 64;
  const std::size_t tiles = (n + Tile - 1) / Tile;
  forEachBlock(workers, tiles, [&](std::size_t tj) {
    for (std::size_t k0 = 0; k0 < n && fits.load(std::memory_order_relaxed); k0 += Tile) {
      for (std::size_t j = tj * Tile; j < std::min(n, (tj + 1) * Tile); ++j) {
        for (std::size_t k = k0; k < std::min(n, k0 + Tile); ++k) {
          const std::int64_t v = weightedDistance(p.dm[k * n + j], p.w[k]);
          if (v == NoAccess) {
            wc.byColumn[j * n + k] = WeightedColumns<T>::None;
          } else if (v >= 0 && v < std::numeric_limits<T>::max()) {
            wc.byColumn[j * n + k] = static_cast<T>(v);
          } else {
            fits = false;
          }
        }
      }
    }
  });
  if (!fits) {
    return std::nullopt;
  }
  return wc;
}

// Each node's smallest WD to a site, the position of that site, and its
// smallest WD to any other site (NoAccess with one site).
struct Nearest {
  std::vector<std::int64_t> first, second;
  std::vector<int> position;
  std::vector<std::int64_t> firstKey, secondKey;  // as keys (see CutOffKey)
};

std::int64_t keyOf(std::int64_t wd) { return wd == NoAccess ? (std::int64_t{1} << 46) : wd; }

template <typename T>
Nearest nearestSites(const WeightedColumns<T>& wc, const std::vector<int>& sites) {
  Nearest nr;
  nr.first.assign(wc.n, NoAccess);
  nr.second.assign(wc.n, NoAccess);
  nr.position.assign(wc.n, -1);
  for (std::size_t j = 0; j < sites.size(); ++j) {
    const T* col = wc.column(sites[j]);
    for (std::size_t k = 0; k < wc.n; ++k) {
      const std::int64_t v = WeightedColumns<T>::wide(col[k]);
      if (nr.position[k] < 0 || v < nr.first[k]) {
        nr.second[k] = nr.first[k];
        nr.first[k] = v;
        nr.position[k] = static_cast<int>(j);
      } else if (v < nr.second[k]) {
        nr.second[k] = v;
      }
    }
  }
  nr.firstKey.resize(wc.n);
  nr.secondKey.resize(wc.n);
  for (std::size_t k = 0; k < wc.n; ++k) {
    nr.firstKey[k] = keyOf(nr.first[k]);
    nr.secondKey[k] = keyOf(nr.second[k]);
  }
  return nr;
}

// A total kept as its two parts, so that differences can be added.
struct Tally {
  std::int64_t cutOff = 0;
  std::int64_t sum = 0;
  void add(std::int64_t wd) {
    if (wd == NoAccess) {
      ++cutOff;
    } else {
      sum += wd;
    }
  }
  void subtract(std::int64_t wd) {
    if (wd == NoAccess) {
      --cutOff;
    } else {
      sum -= wd;
    }
  }
};

// The totals of every trial of one candidate at once: with the site at
// position j replaced by the candidate, node k is served by the smaller of
// the candidate and the nearest site kept, which is its second-nearest
// site when its nearest is the one at j. So the total for j is the sum of
// min(candidate, first) over all nodes plus, over the nodes whose nearest
// site is at j, the change to min(candidate, second). The sums are whole
// numbers, so they equal the trial totals computed one by one.
template <typename T>
void trialTotals(const Nearest& nr, std::size_t n, std::size_t sites, const T* candidate,
                 NetworkTotal* totals) {
  Tally base;
  // Room for the nine sites of the dialogue without an allocation.
  Tally few[9];
  std::vector<Tally> many(sites > 9 ? sites : 0);
  Tally* delta = sites > 9 ? many.data() : few;
  for (std::size_t k = 0; k < n; ++k) {
    const std::int64_t c = WeightedColumns<T>::wide(candidate[k]);
    const std::int64_t a = c < nr.first[k] ? c : nr.first[k];
    base.add(a);
    const std::int64_t b = c < nr.second[k] ? c : nr.second[k];
    if (b != a) {
      Tally& d = delta[nr.position[k]];
      d.add(b);
      d.subtract(a);
    }
  }
  for (std::size_t j = 0; j < sites; ++j) {
    totals[j] = {base.cutOff + delta[j].cutOff, base.sum + delta[j].sum};
  }
}

// With 32-bit columns every weighted distance is below 2^31 and a network
// has fewer than 2^15 nodes, so a total's sum stays below 2^46: a node
// cut off can count as 2^46 in one 64-bit key, and comparing keys compares
// (cut off, sum) as NetworkTotal does. The sweep then runs without a
// branch.
constexpr std::int64_t CutOffKey = std::int64_t{1} << 46;

template <>
void trialTotals<std::int32_t>(const Nearest& nr, std::size_t n, std::size_t sites,
                               const std::int32_t* candidate, NetworkTotal* totals) {
  std::int64_t base = 0;
  std::int64_t few[9] = {};
  std::vector<std::int64_t> many(sites > 9 ? sites : 0);
  std::int64_t* delta = sites > 9 ? many.data() : few;
  const std::int64_t* first = nr.firstKey.data();
  const std::int64_t* second = nr.secondKey.data();
  const int* position = nr.position.data();
  for (std::size_t k = 0; k < n; ++k) {
    const std::int32_t raw = candidate[k];
    const std::int64_t c = raw == WeightedColumns<std::int32_t>::None ? CutOffKey : raw;
    const std::int64_t a = std::min(c, first[k]);
    const std::int64_t b = std::min(c, second[k]);
    base += a;
    delta[position[k]] += b - a;
  }
  for (std::size_t j = 0; j < sites; ++j) {
    const std::int64_t key = base + delta[j];
    totals[j] = {key / CutOffKey, key % CutOffKey};
  }
}

template <typename T>
void search(const NetworkProblem& p, const WeightedColumns<T>& wc, NetworkResult& r,
            const std::function<void(int)>& onNode, Workers* workers) {
  const auto n = static_cast<std::size_t>(p.nodes);
  auto status = [&](int node) { return p.status[static_cast<std::size_t>(node - 1)]; };
  std::vector<bool> isSite(n, false);
  for (int site : r.sites) {
    isSite[static_cast<std::size_t>(site - 1)] = true;
  }
  Nearest nr = nearestSites(wc, r.sites);
  r.best = {};
  for (std::size_t k = 0; k < n; ++k) {
    addTo(r.best, nr.first[k]);
  }
  const std::size_t sites = r.sites.size();
  // Candidates are tried a batch at a time on the workers, every trial
  // against the sites as they stand; the batch is then taken in node
  // order, and after a replacement the rest of it is tried again. The
  // batch grows while nothing changes and starts small after a change.
  const std::size_t batchMax = workers != nullptr ? 256 * static_cast<std::size_t>(workers->count() + 1) : 1;
  std::size_t batch = 1;
  std::vector<NetworkTotal> totals(batchMax * sites);
  bool changed = true;
  while (changed) {
    changed = false;
    int i = 1;
    while (i <= p.nodes) {
      const int last = std::min<int>(p.nodes, i + static_cast<int>(batch) - 1);
      const auto tried = [&](int node) {
        return !isSite[static_cast<std::size_t>(node - 1)] && status(node) != NodeStatus::Excluded;
      };
      const auto count = static_cast<std::size_t>(last - i + 1);
      const std::size_t blocks = std::min<std::size_t>(count, 64);
      forEachBlock(workers && count > 1 ? workers : nullptr, blocks, [&](std::size_t b) {
        for (std::size_t at = b * count / blocks; at < (b + 1) * count / blocks; ++at) {
          const int node = i + static_cast<int>(at);
          if (tried(node)) {
            trialTotals(nr, n, sites, wc.column(node), &totals[at * sites]);
          }
        }
      });
      int next = last + 1;
      for (int node = i; node <= last; ++node) {
        if (onNode) {
          onNode(node);
        }
        if (!tried(node)) {
          continue;
        }
        const NetworkTotal* t = &totals[static_cast<std::size_t>(node - i) * sites];
        int chosen = -1;
        for (std::size_t j = 0; j < sites; ++j) {
          if (status(r.sites[j]) == NodeStatus::Forced) {
            continue;
          }
          if (t[j] < r.best) {
            r.best = t[j];
            chosen = static_cast<int>(j);
          }
        }
        if (chosen >= 0) {
          const auto j = static_cast<std::size_t>(chosen);
          isSite[static_cast<std::size_t>(r.sites[j] - 1)] = false;
          isSite[static_cast<std::size_t>(node - 1)] = true;
          r.sites[j] = node;
          nr = nearestSites(wc, r.sites);
          changed = true;
          next = node + 1;
          break;
        }
      }
      batch = next <= last ? 1 : std::min(batchMax, 2 * batch);
      i = next;
    }
  }
}

}  // namespace

NetworkTotal totalOf(const NetworkProblem& p, const std::vector<int>& sites) {
  NetworkTotal total;
  const auto n = static_cast<std::size_t>(p.nodes);
  for (std::size_t k = 0; k < n; ++k) {
    std::int64_t smallest = NoAccess;
    for (int site : sites) {
      const std::int64_t v =
          weightedDistance(p.dm[k * n + static_cast<std::size_t>(site - 1)], p.w[k]);
      if (v < smallest) {
        smallest = v;
      }
    }
    addTo(total, smallest);
  }
  return total;
}

std::vector<int> startingSites(const NetworkProblem& p) {
  std::vector<int> sites;
  for (NodeStatus wanted : {NodeStatus::Forced, NodeStatus::Candidate}) {
    for (int i = 1; i <= p.nodes && static_cast<int>(sites.size()) < p.sites; ++i) {
      if (p.status[static_cast<std::size_t>(i - 1)] == wanted) {
        sites.push_back(i);
      }
    }
  }
  return sites;
}

NetworkResult locateInNetwork(const NetworkProblem& p, const std::function<void(int)>& onNode,
                              Workers* workers) {
  NetworkResult r;
  const auto n = static_cast<std::size_t>(p.nodes);
  for (std::size_t k = 0; k < n; ++k) {
    r.totalWeight += p.w[k];
  }
  for (float d : p.dm) {
    if (d >= OneWayPenalty) {
      r.directionalGap = true;
      break;
    }
  }
  r.sites = startingSites(p);
  if (static_cast<int>(r.sites.size()) < p.sites) {
    r.sites.clear();
    return r;
  }
  r.enoughNodes = true;

  if (auto narrow = weightedColumns<std::int32_t>(p, workers)) {
    search(p, *narrow, r, onNode, workers);
  } else {
    narrow.reset();
    search(p, *weightedColumns<std::int64_t>(p, workers), r, onNode, workers);
  }

  r.assigned.assign(n, 0);
  for (std::size_t k = 0; k < n; ++k) {
    // A node without weight is assigned by its plain distance, as if its
    // weight were 1; the first site wins ties.
    const std::int32_t w = p.w[k] == 0 ? 1 : p.w[k];
    std::int64_t smallest = 0;
    for (std::size_t j = 0; j < r.sites.size(); ++j) {
      const std::int64_t v =
          weightedDistance(p.dm[k * n + static_cast<std::size_t>(r.sites[j] - 1)], w);
      if (j == 0 || v < smallest) {
        smallest = v;
        r.assigned[k] = r.sites[j];
      }
    }
  }
  return r;
}

}  // namespace kora
