/*
 * Alternates two steps until the assignment settles or a bound is hit: each point goes to its
 * nearest facility, then each facility moves to a weighted average of its own points. The steps
 * share the PlaneResult and sw, the weighted distance sum per facility. Relocation depends on the
 * assignments and distances left by the pass before it.
 */
#include "location/plane_location.h"

#include <cmath>
#include <cstddef>

namespace kora {

namespace {

float distanceTo(float x, float y, float fx, float fy) {
  const float dx = x - fx;
  const float dy = y - fy;
  return std::sqrt(dx * dx + dy * dy);
}

// One assignment pass: A(i) and D(i) for every point, SW(j) for every
// facility. Returns whether some point changed its facility.
bool assignPoints(const PlaneProblem& p, PlaneResult& r, std::vector<float>& sw) {
  bool changed = false;
  std::fill(sw.begin(), sw.end(), 0.0f);
  const std::size_t nf = r.fx.size();
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    float best = 10000000000.0f;
    std::size_t bestJ = 0;
    for (std::size_t j = 0; j < nf; ++j) {
      const float d = distanceTo(p.x[i], p.y[i], r.fx[j], r.fy[j]);
      // If two facilities start on the same guess, the higher-numbered one takes all their points;
      // the other stays put and can win points once its twin has moved.
      if (d <= best) {  // ties go to the higher-numbered facility
        best = d;
        bestJ = j;
      }
    }
    r.distance[i] = best;
    sw[bestJ] += static_cast<float>(p.w[i]) * best;
    const int facility = static_cast<int>(bestJ) + 1;
    if (r.assigned[i] != facility) {
      r.assigned[i] = facility;
      changed = true;
    }
  }
  return changed;
}

// The Weiszfeld repeats for facility j (0-based). Returns false when the
// repeat bound stopped it.
bool relocate(const PlaneProblem& p, PlaneResult& r, std::vector<float>& sw,
              std::size_t j) {
  const int facility = static_cast<int>(j) + 1;
  for (int repeat = 0; repeat < p.maxRepeats; ++repeat) {
    float sx = 0, sy = 0, sv = 0;
    for (std::size_t i = 0; i < p.x.size(); ++i) {
      // A point lying exactly on the facility is left out, as its weight would be divided by 0.
      if (r.assigned[i] != facility || r.distance[i] == 0) {
        continue;
      }
      const float wd = static_cast<float>(p.w[i]) / r.distance[i];
      sx += p.x[i] * wd;
      sy += p.y[i] * wd;
      sv += wd;
    }
    if (sv == 0) {
      return true;
    }
    r.fx[j] = sx / sv;
    r.fy[j] = sy / sv;
    float moved = 0;
    for (std::size_t i = 0; i < p.x.size(); ++i) {
      if (r.assigned[i] == facility) {
        r.distance[i] = distanceTo(p.x[i], p.y[i], r.fx[j], r.fy[j]);
        moved += static_cast<float>(p.w[i]) * r.distance[i];
      }
    }
    // A sum of 0 gives no relative drop (0 / 0 is not a number): stop.
    if (!((sw[j] - moved) / sw[j] >= p.convergence)) {
      // The new position is kept even when the sum rose. A drop from 100 to 98 is 0.02, so a
      // convergence of 0.01 goes on and 0.05 stops.
      return true;
    }
    sw[j] = moved;
  }
  return false;
}

}  // namespace

PlaneResult locateOnPlane(const PlaneProblem& problem,
                          const std::function<void()>& onPass) {
  PlaneResult r;
  r.fx = problem.fx;
  r.fy = problem.fy;
  const std::size_t n = problem.x.size();
  // Facility numbers start at 1, so 0 makes the first pass count every point as changed.
  r.assigned.assign(n, 0);
  r.distance.assign(n, 0.0f);
  for (std::int32_t w : problem.w) {
    r.totalWeight += w;
  }
  std::vector<float> sw(r.fx.size(), 0.0f);
  for (;;) {
    if (onPass) {
      onPass();
    }
    ++r.passes;
    if (!assignPoints(problem, r, sw)) {
      break;
    }
    if (r.passes >= problem.maxPasses) {
      r.stoppedByBound = true;
      break;
    }
    for (std::size_t j = 0; j < r.fx.size(); ++j) {
      if (!relocate(problem, r, sw, j)) {
        r.stoppedByBound = true;
      }
    }
  }
  // Both exits from the loop directly follow assignPoints, so these distances fit the final
  // locations.
  for (std::size_t i = 0; i < n; ++i) {
    r.sum += static_cast<float>(problem.w[i]) * r.distance[i];
  }
  return r;
}

}  // namespace kora
