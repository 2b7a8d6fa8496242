#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kora {

// The most facilities the plane and network analyses place.
inline constexpr int MaxFacilities = 9;

// The convergence the plane analysis starts with.
inline constexpr float InitialConvergence = 0.00001f;

// Bounds on the alternating procedure, so that a run always ends even when
// rounding keeps two assignments trading points for ever or a relocation
// keeps improving by more than the convergence.
inline constexpr int MaxAssignmentPasses = 1000;
inline constexpr int MaxRelocationRepeats = 10000;

// What the plane analysis works on: N demand points with integer weights,
// NF facilities at their starting positions, and the convergence (above 0).
struct PlaneProblem {
  std::vector<float> x, y;      // the points, 1..N
  std::vector<std::int32_t> w;  // their weights
  std::vector<float> fx, fy;    // NF starting positions
  float convergence = InitialConvergence;
  int maxPasses = MaxAssignmentPasses;
  int maxRepeats = MaxRelocationRepeats;
};

struct PlaneResult {
  std::vector<float> fx, fy;     // the facilities where the procedure left them
  std::vector<int> assigned;     // A(i): 1..NF, the nearest facility of point i
  std::vector<float> distance;   // D(i): the distance of point i to it
  float sum = 0;                 // SUM: the weighted distances added up
  std::int64_t totalWeight = 0;  // TW
  int passes = 0;                // assignment passes made
  bool stoppedByBound = false;   // a bound above ended the run, not convergence
};

// Cooper's alternating procedure. Every point is assigned to its nearest
// facility (ties to the highest-numbered one); while an assignment changes,
// each facility in turn moves to the weighted median of its points by
// Weiszfeld's reweighting, repeated while the relative drop of its weighted
// distance sum is at least the convergence. A point lying exactly on its
// facility is left out of the reweighting; a facility without such points
// stays where it is. All arithmetic is single precision. `onPass` is called
// at the start of every assignment pass.
PlaneResult locateOnPlane(const PlaneProblem& problem,
                          const std::function<void()>& onPass = {});

}  // namespace kora
