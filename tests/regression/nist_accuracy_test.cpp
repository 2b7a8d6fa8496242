// Accuracy on two NIST StRD linear least-squares data sets (Norris, and
// Pontius fitted on x and x squared), kept under data/ with NIST's certified
// values.
//
// The program holds variable values in single precision, so the standard to
// meet is the exact least-squares fit of the values as single-precision
// numbers. The reference numbers below were made by data/exact_reference.py:
// each decimal text of the CSV is rounded to the nearest single-precision
// value, and the normal equations are solved exactly in rational arithmetic
// (`python3 exact_reference.py norris.csv`). With --decimal the same script
// reproduces every certified value of NIST to its 15 digits.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "regression/regression_engine.h"

namespace kora {
namespace {

// A CSV of the data folder: a header line, then y and the independent
// variables on each line, read as single-precision numbers.
RegressionInput readCsv(const std::string& name) {
  std::ifstream file(std::string(KORA_SOURCE_DIR) + "/tests/regression/data/" + name);
  EXPECT_TRUE(file) << name;
  RegressionInput in;
  std::string line;
  std::getline(file, line);
  while (std::getline(file, line)) {
    if (line.empty() || line == "\r") {
      continue;
    }
    std::istringstream fields(line);
    std::string field;
    std::array<float, MaxCoefficients> x{};
    x[0] = 1.0f;
    int column = 0;
    while (std::getline(fields, field, ',')) {
      const float value = std::strtof(field.c_str(), nullptr);
      if (column == 0) {
        in.Y.push_back(value);
      } else {
        x.at(static_cast<std::size_t>(column)) = value;
      }
      ++column;
    }
    in.K = column;
    in.X.push_back(x);
  }
  return in;
}

struct Expected {
  const char* name;
  float actual;
  double exact;
};

// Agreement to six significant digits: a log relative error of at least 6.
void expectSixDigits(const Expected& e) {
  EXPECT_LE(std::fabs(e.actual - e.exact), 1e-6 * std::fabs(e.exact))
      << e.name << " = " << e.actual << ", exact " << e.exact;
}

TEST(RegressionAccuracy, NorrisLine) {
  const RegressionInput in = readCsv("norris.csv");
  ASSERT_EQ(in.N(), 36);
  ASSERT_EQ(in.K, 2);
  const RegressionResult r = computeRegression(in);
  ASSERT_EQ(r.status, RegressionStatus::Fitted);
  EXPECT_EQ(r.DFres, 34);
  const Expected cases[] = {
      {"B0", r.B[0], -0.26232554598279864}, {"SE0", r.SE[0], 0.23281735798198401},
      {"B1", r.B[1], 1.0021168285920893},   {"SE1", r.SE[1], 0.00042979523308801676},
      {"SEE", r.SEE, 0.88479306403506225},  {"R2", r.R2, 0.99999374593084735},
      {"SSE", r.SSE, 26.617198049594828},   {"SSreg", r.SSreg, 4255954.1530690960},
      {"F", r.F, 5436426.5139677973},
  };
  for (const auto& e : cases) {
    expectSixDigits(e);
  }
}

TEST(RegressionAccuracy, PontiusQuadratic) {
  const RegressionInput in = readCsv("pontius_quadratic.csv");
  ASSERT_EQ(in.N(), 40);
  ASSERT_EQ(in.K, 3);
  const RegressionResult r = computeRegression(in);
  ASSERT_EQ(r.status, RegressionStatus::Fitted);
  EXPECT_EQ(r.DFres, 37);
  const Expected cases[] = {
      {"B0", r.B[0], 0.00067356665851842375},   {"SE0", r.SE[0], 0.00010793925803030085},
      {"B1", r.B[1], 7.3205915468961122e-7},    {"SE1", r.SE[1], 1.5781834055285784e-10},
      {"B2", r.B[2], -3.1608171118052194e-15},  {"SE2", r.SE[2], 4.8665575180787608e-17},
      {"SEE", r.SEE, 0.00020517865797405942},   {"R2", r.R2, 0.99999990017733637},
      {"SSE", r.SSE, 0.0000015576364224573341}, {"SSreg", r.SSreg, 15.604034298117976},
      {"F", r.F, 185328636.61454974},
  };
  for (const auto& e : cases) {
    expectSixDigits(e);
  }
}

}  // namespace
}  // namespace kora
