/*
 * Checks half-to-even rounding and the range limits of the conversions to a 16-bit integer and to
 * a float. The first table goes through both roundToInt16 and roundHalfEven, so the two must agree
 * wherever the result fits. A value that does not fit must throw a NumberedError carrying
 * err::Overflow and the location passed as the second argument.
 */
#include "shell/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/errors.h"

namespace kora {
namespace {

TEST(Rounding, NearestWithHalvesToEven) {
  struct {
    double value;
    int rounded;
  } cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-3.5, -4},
      {0.5, 0},
      {1.5, 2},
      {-0.5, 0},
      {0.49999999999999994, 0},
      {2.4, 2},
      {2.6, 3},
      {-2.6, -3},
      {-2.4, -2},
      {7, 7},
      {-0.0, 0},
      {32767.4, 32767},
      {32766.5, 32766},
      {-32768.5, -32768},
      {-32767.5, -32768},
      {-32768.4, -32768},
      {static_cast<double>(12.5f), 12},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(roundToInt16(c.value, 0), c.rounded) << c.value;
    EXPECT_EQ(roundHalfEven(c.value), c.rounded) << c.value;
  }
}

TEST(Rounding, OutsideTheInt16RangeIsAnOverflow) {
  // The limit applies after rounding: 32767.5 ties to the even 32768 and overflows, while -32768.5
  // ties to -32768 and is accepted above.
  for (double v : {32767.5, 32768.0, -32768.6, -32769.0, 1e10, -1e300,
                   std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    try {
      roundToInt16(v, 4711);
      ADD_FAILURE() << "no error for " << v;
    } catch (const NumberedError& e) {
      EXPECT_EQ(e.number, err::Overflow) << v;
      EXPECT_EQ(e.location, 4711) << v;
    }
  }
}

TEST(Rounding, LargeValuesAreAlreadyWhole) {
  // This is 2^52 + 1, where doubles have no fraction bits left. Rounding by adding 0.5 would tie
  // and move it to the even neighbour.
  EXPECT_EQ(roundHalfEven(4503599627370497.0), 4503599627370497.0);
  EXPECT_EQ(roundHalfEven(-1e300), -1e300);
  EXPECT_TRUE(std::isnan(roundHalfEven(std::numeric_limits<double>::quiet_NaN())));
}

TEST(Rounding, ToRealKeepsTheFloatRange) {
  constexpr double Max = std::numeric_limits<float>::max();
  EXPECT_EQ(toReal(3.7, 0), 3.7f);
  EXPECT_EQ(toReal(-Max, 0), -std::numeric_limits<float>::max());
  EXPECT_EQ(toReal(1e-50, 0), 0.0f);
  for (double v : {Max * 1.0000001, -1e39, std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    try {
      toReal(v, 12);
      ADD_FAILURE() << "no error for " << v;
    } catch (const NumberedError& e) {
      EXPECT_EQ(e.number, err::Overflow) << v;
      EXPECT_EQ(e.location, 12);
    }
  }
}

}  // namespace
}  // namespace kora
