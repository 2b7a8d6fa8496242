// Equal-interval classes of a thematic map.
#include "mapping/class_bounds.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kora::test {
namespace {

TEST(ClassBounds, EqualIntervalsFromTheRoundedMinToMaxPlusOne) {
  struct Case {
    const char* what;
    std::vector<float> values;
    int classes;
    double min, max;
    std::vector<float> bounds;
  } cases[] = {
      {"2.6, 5, 9 in 3 classes", {2.6f, 5, 9}, 3, 3, 9, {3, 5, 7, 10}},
      {"one class", {4, 12, 8}, 1, 4, 12, {4, 13}},
      {"a constant variable", {7, 7, 7}, 4, 7, 7, {7, 7, 7, 7, 8}},
      {"halves to even", {2.5f, 9.5f}, 2, 2, 10, {2, 6, 11}},
      {"across the 16-bit limit", {-32768, 32767}, 1, -32768, 32767, {-32768, 32768}},
      {"beyond 16 bits", {14000, 41500, 27000}, 2, 14000, 41500, {14000, 27750, 41501}},
      {"beyond the exact whole reals, the top bound just above the largest",
       {0, 1e9f}, 1, 0, 1e9, {0, std::nextafter(1e9f, 2e9f)}},
  };
  for (const auto& c : cases) {
    const auto b = equalIntervalClasses(c.values, c.classes);
    ASSERT_TRUE(b) << c.what;
    EXPECT_EQ(b->min, c.min) << c.what;
    EXPECT_EQ(b->max, c.max) << c.what;
    EXPECT_EQ(b->b, c.bounds) << c.what;
    EXPECT_EQ(b->classCount(), c.classes) << c.what;
  }
}

TEST(ClassBounds, NoValuesGetNoClasses) { EXPECT_FALSE(equalIntervalClasses({}, 3)); }

TEST(ClassBounds, AValueFallsInTheFirstClassHoldingIt) {
  auto b = equalIntervalClasses({2.6f, 5, 9}, 3);
  ASSERT_TRUE(b);
  struct Case {
    float value;
    int k;
  } cases[] = {{2.6f, 0}, {3, 1}, {4.99f, 1}, {5, 2},
               {7, 3},    {9, 3}, {9.99f, 3}, {10, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(classOf(*b, c.value), c.k) << c.value;
  }
  // A changed upper bound of class 2 is class 3's lower bound too; bounds
  // out of order leave class 2 empty.
  b->setBound(3, 4);
  EXPECT_EQ(classOf(*b, 5.5f), 3);  // class 2 is now 5 up to 4: empty
  b->setBound(2, 6);                // B = 3, 6, 4, 10
  EXPECT_EQ(classOf(*b, 5), 1);
  EXPECT_EQ(classOf(*b, 6.5f), 3);
  EXPECT_EQ(classOf(*b, 2), 0);
}

// The same classes whatever the order of the regions.
TEST(ClassBounds, DoNotDependOnTheOrderOfTheRegions) {
  const auto a = equalIntervalClasses({2.6f, 5, 9, 1.4f}, 4);
  const auto b = equalIntervalClasses({9, 1.4f, 5, 2.6f}, 4);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->b, b->b);
}

}  // namespace
}  // namespace kora::test
