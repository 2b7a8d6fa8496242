#include "location/network_location.h"

#include <cstddef>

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
// stored contiguously so that a trial sweeps one run of memory.
struct WeightedColumns {
  std::size_t n = 0;
  std::vector<std::int64_t> byColumn;
  const std::int64_t* column(int node) const {
    return byColumn.data() + static_cast<std::size_t>(node - 1) * n;
  }
};

WeightedColumns weightedColumns(const NetworkProblem& p) {
  WeightedColumns wc;
  wc.n = static_cast<std::size_t>(p.nodes);
  wc.byColumn.resize(wc.n * wc.n);
  for (std::size_t k = 0; k < wc.n; ++k) {
    for (std::size_t j = 0; j < wc.n; ++j) {
      wc.byColumn[j * wc.n + k] = weightedDistance(p.dm[k * wc.n + j], p.w[k]);
    }
  }
  return wc;
}

// Each node's smallest WD to a site, the position of that site, and its
// smallest WD to any other site (NoAccess with one site).
struct Nearest {
  std::vector<std::int64_t> first, second;
  std::vector<int> position;
};

Nearest nearestSites(const WeightedColumns& wc, const std::vector<int>& sites) {
  Nearest nr;
  nr.first.assign(wc.n, NoAccess);
  nr.second.assign(wc.n, NoAccess);
  nr.position.assign(wc.n, -1);
  for (std::size_t j = 0; j < sites.size(); ++j) {
    const std::int64_t* col = wc.column(sites[j]);
    for (std::size_t k = 0; k < wc.n; ++k) {
      const std::int64_t v = col[k];
      if (nr.position[k] < 0 || v < nr.first[k]) {
        nr.second[k] = nr.first[k];
        nr.first[k] = v;
        nr.position[k] = static_cast<int>(j);
      } else if (v < nr.second[k]) {
        nr.second[k] = v;
      }
    }
  }
  return nr;
}

// The total with the site at `position` replaced by the node whose WD
// column is `candidate`.
NetworkTotal trialTotal(const Nearest& nr, std::size_t n, int position,
                        const std::int64_t* candidate) {
  NetworkTotal t;
  for (std::size_t k = 0; k < n; ++k) {
    const std::int64_t kept = nr.position[k] == position ? nr.second[k] : nr.first[k];
    addTo(t, candidate[k] < kept ? candidate[k] : kept);
  }
  return t;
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

NetworkResult locateInNetwork(const NetworkProblem& p,
                              const std::function<void(int)>& onNode) {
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
  auto status = [&](int node) { return p.status[static_cast<std::size_t>(node - 1)]; };
  r.sites = startingSites(p);
  if (static_cast<int>(r.sites.size()) < p.sites) {
    r.sites.clear();
    return r;
  }
  r.enoughNodes = true;

  const WeightedColumns wc = weightedColumns(p);
  std::vector<bool> isSite(n, false);
  for (int site : r.sites) {
    isSite[static_cast<std::size_t>(site - 1)] = true;
  }
  Nearest nr = nearestSites(wc, r.sites);
  r.best = {};
  for (std::size_t k = 0; k < n; ++k) {
    addTo(r.best, nr.first[k]);
  }
  bool changed = true;
  while (changed) {
    changed = false;
    for (int i = 1; i <= p.nodes; ++i) {
      if (onNode) {
        onNode(i);
      }
      if (isSite[static_cast<std::size_t>(i - 1)] || status(i) == NodeStatus::Excluded) {
        continue;
      }
      int chosen = -1;
      for (std::size_t j = 0; j < r.sites.size(); ++j) {
        if (status(r.sites[j]) == NodeStatus::Forced) {
          continue;
        }
        const NetworkTotal t = trialTotal(nr, n, static_cast<int>(j), wc.column(i));
        if (t < r.best) {
          r.best = t;
          chosen = static_cast<int>(j);
        }
      }
      if (chosen >= 0) {
        const auto j = static_cast<std::size_t>(chosen);
        isSite[static_cast<std::size_t>(r.sites[j] - 1)] = false;
        isSite[static_cast<std::size_t>(i - 1)] = true;
        r.sites[j] = i;
        nr = nearestSites(wc, r.sites);
        changed = true;
      }
    }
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
