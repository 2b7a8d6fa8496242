// Cooper's alternating procedure on small point sets whose answers are known.
#include "location/plane_location.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kora::test {
namespace {

PlaneProblem problemOf(std::vector<float> x, std::vector<float> y,
                       std::vector<std::int32_t> w, std::vector<float> fx,
                       std::vector<float> fy) {
  PlaneProblem p;
  p.x = std::move(x);
  p.y = std::move(y);
  p.w = std::move(w);
  p.fx = std::move(fx);
  p.fy = std::move(fy);
  return p;
}

TEST(PlaneLocation, FacilityAtTheCentreOfASquareStaysThere) {
  const PlaneResult r =
      locateOnPlane(problemOf({0, 2, 0, 2}, {0, 0, 2, 2}, {1, 1, 1, 1}, {1}, {1}));
  EXPECT_EQ(r.fx[0], 1.0f);
  EXPECT_EQ(r.fy[0], 1.0f);
  EXPECT_EQ(r.passes, 2);  // the second pass changes no assignment
  EXPECT_FALSE(r.stoppedByBound);
  EXPECT_EQ(r.totalWeight, 4);
  EXPECT_FLOAT_EQ(r.sum / static_cast<float>(r.totalWeight), std::sqrt(2.0f));
  for (int a : r.assigned) {
    EXPECT_EQ(a, 1);
  }
}

TEST(PlaneLocation, EqualGuessesGiveEveryPointToTheHigherFacility) {
  int passes = 0;
  const PlaneResult r = locateOnPlane(problemOf({0, 10}, {0, 0}, {1, 1}, {5, 5}, {5, 5}),
                                      [&] { ++passes; });
  EXPECT_EQ(r.assigned, (std::vector<int>{2, 2}));
  // Facility 1 had no points and kept its guess; facility 2 moved between
  // the points.
  EXPECT_EQ(r.fx[0], 5.0f);
  EXPECT_EQ(r.fy[0], 5.0f);
  EXPECT_NEAR(r.fy[1], 0.0f, 1e-6);
  EXPECT_EQ(passes, r.passes);
  EXPECT_FLOAT_EQ(r.sum, 10.0f);
}

TEST(PlaneLocation, TwoClustersEachGetAFacility) {
  // Three points around (0, 0) and three around (100, 100); the guesses
  // start on the wrong side of the middle for one point.
  const PlaneResult r =
      locateOnPlane(problemOf({0, 1, 0, 100, 101, 100}, {0, 0, 1, 100, 100, 101},
                              {1, 1, 1, 1, 1, 1}, {60, 90}, {60, 90}));
  EXPECT_EQ(r.assigned, (std::vector<int>{1, 1, 1, 2, 2, 2}));
  EXPECT_NEAR(r.fx[0], 0.2113f, 0.01f);  // the median of a right triangle's corners
  EXPECT_NEAR(r.fx[1], 100.2113f, 0.01f);
}

TEST(PlaneLocation, WeightsPullTheFacilityTowardsTheHeavyPoint) {
  // With weight 3 against 1 + 1, the weighted median is the heavy point
  // itself: the facility ends on it and its distance is 0.
  const PlaneResult r =
      locateOnPlane(problemOf({0, 10, 10}, {0, 1, -1}, {3, 1, 1}, {5}, {0}));
  EXPECT_NEAR(r.fx[0], 0.0f, 0.05f);
  EXPECT_NEAR(r.fy[0], 0.0f, 0.05f);
  EXPECT_EQ(r.totalWeight, 5);
}

TEST(PlaneLocation, APointOnItsFacilityIsLeftOutAndZeroWeightsDoNotLoop) {
  // One point exactly on the guess: no reweighting is possible and the
  // facility stays.
  PlaneResult r = locateOnPlane(problemOf({3}, {4}, {1}, {3}, {4}));
  EXPECT_EQ(r.fx[0], 3.0f);
  EXPECT_EQ(r.sum, 0.0f);
  // Weights of 0: the weighted sum is 0 and the relative drop has no value.
  r = locateOnPlane(problemOf({0, 10}, {0, 0}, {0, 0}, {5}, {3}));
  EXPECT_FALSE(r.stoppedByBound);
  EXPECT_EQ(r.totalWeight, 0);
}

TEST(PlaneLocation, TheBoundsEndARunAndSaySo) {
  // Two clusters from guesses that need several passes; with one pass
  // allowed the run stops after the first assignment.
  PlaneProblem p = problemOf({0, 1, 0, 100, 101, 100}, {0, 0, 1, 100, 100, 101},
                             {1, 1, 1, 1, 1, 1}, {60, 90}, {60, 90});
  p.maxPasses = 1;
  PlaneResult r = locateOnPlane(p);
  EXPECT_TRUE(r.stoppedByBound);
  EXPECT_EQ(r.passes, 1);
  EXPECT_EQ(r.fx[0], 60.0f);  // not moved yet
  // One Weiszfeld step per facility and pass: the repeats are cut short.
  p.maxPasses = MaxAssignmentPasses;
  p.maxRepeats = 1;
  r = locateOnPlane(p);
  EXPECT_TRUE(r.stoppedByBound);
  p.maxRepeats = MaxRelocationRepeats;
  EXPECT_FALSE(locateOnPlane(p).stoppedByBound);
}

}  // namespace
}  // namespace kora::test
