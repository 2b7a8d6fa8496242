#include "shell/number_form.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kora {
namespace {

double f(float v) { return static_cast<double>(v); }

TEST(NumberForm, WritesTheValueAsHeld) {
  struct {
    double value;
    const char* form;
  } cases[] = {
      {f(3.7f), " 3.700000047683716 "},
      {f(0.00001f), " 9.999999747378752E-006 "},
      {f(0.0625f), " 6.25E-002 "},
      {12.5, " 12.5 "},
      {0.5, " .5 "},
      {1000000, " 1000000 "},
      {0, " 0 "},
      {-0.0, " 0 "},
      {-3, "-3 "},
      {f(-2.1f), "-2.099999904632568 "},
      {f(0.1f), " .1000000014901161 "},
      {f(-0.3f), "-.300000011920929 "},
      {f(123456.789f), " 123456.7890625 "},
      {f(99.99f), " 99.98999786376953 "},
      {1.0 / 3, " .3333333333333333 "},
      {9.3, " 9.300000000000001 "},  // a double: its 16 digits, not its shortest text
      // Whole numbers: digits below 1e16, exponent form from there on.
      {9999999999999998.0, " 9999999999999998 "},
      {-9999999999999998.0, "-9999999999999998 "},
      {1e16, " 1E+016 "},
      {f(1e20f), " 1.000000020040877E+020 "},
      {12345678901234567890.0, " 1.234567890123457E+019 "},
      {f(-3e38f), "-3.000000005497756E+038 "},
      {1.7976931348623157e308, " 1.797693134862316E+308 "},
      // Fixed notation from 0.1 on; below it the exponent form.
      {0.1, " .1 "},
      {0.09999999999999999, " 9.999999999999999E-002 "},
      {f(1e-30f), " 1.000000003171077E-030 "},
      {f(1e-45f), " 1.401298464324817E-045 "},
      {5e-324, " 4.940656458412465E-324 "},
      {0.00390625, " 3.90625E-003 "},
      // Sixteen digits rounded to nearest, exact ties to even.
      {f(1023.9998779296875f), " 1023.999877929688 "},  // 1023.9998779296875 exactly
      {4503599627370495.5, " 4503599627370496 "},       // tie, kept digit even
      {4503599627370494.5, " 4503599627370494 "},
      {0.99999999999999989, " .9999999999999999 "},
      {9.9999999999999982, " 9.999999999999998 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numberForm(c.value), c.form) << c.value;
    std::string text = c.form;
    text.pop_back();
    EXPECT_EQ(numberText(c.value), text) << c.value;
  }
}

TEST(NumberForm, ValuesThatAreNotFinite) {
  EXPECT_EQ(numberForm(std::numeric_limits<double>::infinity()), " INF ");
  EXPECT_EQ(numberForm(-std::numeric_limits<double>::infinity()), "-INF ");
  EXPECT_EQ(numberText(std::numeric_limits<double>::quiet_NaN()), " NAN");
}

TEST(NumberForm, WriteNumberFormFillsAtMostItsMaximum) {
  char buf[NumberFormMaxSize];
  for (double v : {-1.2345678901234567e-308, -f(1.1754944e-38f), -9999999999999998.0}) {
    char* end = writeNumberForm(buf, v);
    EXPECT_LE(static_cast<std::size_t>(end - buf), NumberFormMaxSize);
    EXPECT_EQ(std::string(buf, end), numberForm(v));
  }
  EXPECT_EQ(numberForm(-1.2345678901234567e-308).size(), NumberFormMaxSize);
}

// The single-precision writer must give the bytes of the double one for the
// same value widened. Its buffer is exactly the longest form, so the
// sanitizer builds catch a store past it.
std::string floatForm(float v) {
  char buf[NumberFormMaxSize];
  return std::string(buf, writeNumberForm(buf, v));
}

std::string widenedForm(float v) {
  char buf[NumberFormMaxSize];
  return std::string(buf, writeNumberForm(buf, static_cast<double>(v)));
}

TEST(NumberFormOfFloat, SameBytesAsTheWidenedValueAtTheEdges) {
  constexpr float Inf = std::numeric_limits<float>::infinity();
  std::vector<float> edges = {
      0.0f, std::numeric_limits<float>::quiet_NaN(), Inf,
      std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
      std::numeric_limits<float>::max(),
      0.1f, 0.3f, 0.5f, 3.7f, 0.015625f, 99.99f, 123456.789f,
      8388607.5f,                   // the largest value with a fraction
      16777215.0f, 16777216.0f, 16777218.0f, 1e16f, 1e20f,
      std::ldexp(1.0f, -39), std::ldexp(1.0f, -40), std::ldexp(1.0f, 23),
      1.0000152587890625f,          // 17 digits ending in 5: a tie
      1023.9998779296875f,          // another tie
      1.00000011920928955f,         // 1 + 2^-23
  };
  // Powers of ten and their neighbours: where the decimal exponent changes.
  for (int e = -14; e <= 17; ++e) {
    const auto p = static_cast<float>(std::pow(10.0, e));
    edges.insert(edges.end(), {p, std::nextafter(p, 0.0f), std::nextafter(p, Inf)});
  }
  for (float v : edges) {
    EXPECT_EQ(floatForm(v), widenedForm(v)) << v;
    EXPECT_EQ(floatForm(-v), widenedForm(-v)) << -v;
  }
  // The ties round to the even digit, as the double writer does.
  EXPECT_EQ(floatForm(1.0000152587890625f), " 1.000015258789062 ");
  EXPECT_EQ(floatForm(-0.0f), " 0 ");
  EXPECT_EQ(floatForm(-Inf), "-INF ");
  EXPECT_EQ(floatForm(8388607.5f), " 8388607.5 ");
  EXPECT_EQ(floatForm(0.0625f), " 6.25E-002 ");
}

// The sanitizer builds run the sweep below more than ten times slower, so
// they take a quarter of its bit patterns.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::uint32_t SweepStride = 4093;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr std::uint32_t SweepStride = 4093;
#else
constexpr std::uint32_t SweepStride = 1021;
#endif
#else
constexpr std::uint32_t SweepStride = 1021;
#endif

// Every 1021st bit pattern (all exponents, both signs, about 4 million
// values; every 4093rd under the sanitizers), then every value in runs
// around each power of ten.
TEST(NumberFormOfFloat, SameBytesAsTheWidenedValueOverASweep) {
  auto check = [](std::uint32_t bits) {
    const float v = std::bit_cast<float>(bits);
    const std::string form = floatForm(v);
    if (form != widenedForm(v)) {
      ADD_FAILURE() << "\"" << form << "\", the double writer \"" << widenedForm(v)
                    << "\" (bits " << std::hex << bits << ")";
      return false;
    }
    return true;
  };
  for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += SweepStride) {
    ASSERT_TRUE(check(static_cast<std::uint32_t>(bits)));
  }
  for (int e = -13; e <= 8; ++e) {
    const auto centre = std::bit_cast<std::uint32_t>(static_cast<float>(std::pow(10.0, e)));
    for (std::uint32_t bits = centre - 2048; bits < centre + 2048; ++bits) {
      ASSERT_TRUE(check(bits));
    }
  }
}

// The significant digits and decimal exponent of a number text, for
// comparing two texts of the same value whatever their notation.
struct Digits {
  std::string digits;
  int exponent = 0;
  bool operator==(const Digits&) const = default;
};

Digits digitsOfNumberText(const std::string& text) {
  std::string mantissa = text.substr(1);
  int exponent = 0;
  if (auto e = mantissa.find('E'); e != std::string::npos) {
    const char* p = mantissa.c_str() + e + 1;
    std::from_chars(p + (*p == '+' ? 1 : 0), mantissa.c_str() + mantissa.size(),
                    exponent);
    mantissa.resize(e);
  }
  auto point = mantissa.find('.');
  int intDigits = static_cast<int>(point == std::string::npos ? mantissa.size() : point);
  if (point != std::string::npos) {
    mantissa.erase(point, 1);
  }
  std::size_t first = mantissa.find_first_not_of('0');
  Digits d;
  d.exponent = exponent + intDigits - 1 - static_cast<int>(first);
  d.digits = mantissa.substr(first);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  return d;
}

Digits libraryDigits(double a) {
  char buf[40];
  char* end =
      std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 15).ptr;
  std::string s(buf, end);
  auto e = s.find('e');
  Digits d;
  const char* p = s.c_str() + e + 1;
  std::from_chars(p + (*p == '+' ? 1 : 0), s.c_str() + s.size(), d.exponent);
  d.digits = s.substr(0, 1) + s.substr(2, e - 2);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  return d;
}

// The fast exact path and the library's correctly rounded conversion must
// give the same sixteen digits for every kind of value.
TEST(NumberForm, AgreesWithCorrectlyRoundedConversion) {
  std::mt19937_64 rng(7);
  auto check = [](double v) {
    if (!std::isfinite(v) || v == 0 || (std::fabs(v) < 1e16 && v == std::trunc(v))) {
      return;
    }
    ASSERT_EQ(digitsOfNumberText(numberText(v)), libraryDigits(std::fabs(v)))
        << numberText(v) << " for " << v;
  };
  for (int i = 0; i < 100000; ++i) {
    check(f(std::bit_cast<float>(static_cast<std::uint32_t>(rng()))));
    check(std::bit_cast<double>(rng()));
    // Short binary fractions of every size: k / 2^j.
    check(std::ldexp(static_cast<double>(rng() >> (rng() % 64)),
                     -static_cast<int>(rng() % 60)));
  }
}

TEST(ScanNumber, ReadsTheLeadingNumber) {
  struct {
    const char* text;
    std::size_t length;
    double value;
  } cases[] = {
      {"12", 2, 12},
      {"12.5,abc", 4, 12.5},
      {"-.5", 3, -0.5},
      {"+3", 2, 3},
      {"3.", 2, 3},
      {"1E3", 3, 1000},
      {"2.5e-2x", 6, 0.025},
      {"1e+2", 4, 100},
      {"12E", 2, 12},
      {"12e+", 2, 12},
      {"7-3", 1, 7},
      {"12abc", 2, 12},
      {"0.25 ", 4, 0.25},
      {"1.2.3", 3, 1.2},
      {"-0", 2, 0},
      // Not numbers.
      {"abc", 0, 0},
      {" 5", 0, 0},
      {".", 0, 0},
      {"-", 0, 0},
      {"+.e5", 0, 0},
      {"", 0, 0},
      {"E5", 0, 0},
      {"inf", 0, 0},
      {"nan", 0, 0},
  };
  for (const auto& c : cases) {
    double value = -99;
    EXPECT_EQ(scanNumber(c.text, value), c.length) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(ScanNumber, BeyondTheRangeOfADouble) {
  double value = 0;
  EXPECT_EQ(scanNumber("1e999", value), 5u);
  EXPECT_EQ(value, std::numeric_limits<double>::infinity());
  EXPECT_EQ(scanNumber("-0.001e312", value), 10u);
  EXPECT_EQ(value, -std::numeric_limits<double>::infinity());
  EXPECT_EQ(scanNumber("1e-999", value), 6u);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(scanNumber("123456e-320", value), 11u);  // a subnormal, still a value
  EXPECT_GT(value, 0);
  EXPECT_EQ(scanNumber("1e99999999999999999999", value), 22u);
  EXPECT_EQ(value, std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace kora
