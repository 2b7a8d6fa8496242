#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kora {

// A regression has one to four independent variables, so two to five
// coefficients (the constant A and one slope per independent variable).
inline constexpr int MaxIndependent = 4;
inline constexpr int MaxCoefficients = MaxIndependent + 1;

// The correlation of a variable whose standard deviation is zero; the report
// prints "sing." for it.
inline constexpr float UndefinedCorrelation = 9.0f;

// The observations of one least-squares fit Y = A + B1*X1 + ... + Bk*Xk,
// filled by the caller (the regression dialogue or the gravity model).
//
// Indices count from 0. Observation i is Y[i] and X[i]; column 0 of X holds
// 1.0 in every observation (the constant term) and columns 1..K-1 hold the
// independent variables in the order the user chose them. The number of
// observations N is Y.size(), and X has as many rows as Y.
struct RegressionInput {
  int K = 2;  // coefficients = independent variables + 1, 2..MaxCoefficients
  std::vector<float> Y;
  std::vector<std::array<float, MaxCoefficients>> X;

  // For the report and the singular-matrix screen: independent variable j
  // (1..K-1) is independentNames[j - 1], variable number
  // independentNumbers[j - 1].
  std::string dependentName;
  std::array<std::string, MaxIndependent> independentNames;
  std::array<std::int16_t, MaxIndependent> independentNumbers{};

  int N() const { return static_cast<int>(Y.size()); }
};

enum class RegressionStatus {
  Fitted,
  // An exactly zero pivot in the inversion of X'X, or an independent
  // variable with the same value in every observation (collinear with the
  // constant column). The caller shows the singular-matrix screen.
  Singular,
  // N < K: fewer observations than coefficients, so no fit is determined.
  TooFewObservations,
  // An input value that is not a finite number, or a result too large for
  // single precision.
  OutOfRange,
  // A caller's mistake: K outside 2..MaxCoefficients, X and Y of different
  // lengths, or column 0 of X not 1.0. Nothing is computed.
  MalformedInput,
};

// Which of the derived statistics exist for the data. A statistic that does
// not exist is stored as 0 and must not be shown as a number.
struct RegressionDefined {
  bool R2 = false;   // R2 and AdjR2: need a dependent variable that varies
  bool F = false;    // needs a non-zero residual mean square and a varying Y
  bool DW = false;   // Durbin-Watson: needs a non-zero residual sum of squares
  bool z10 = false;  // standardized residuals: need a non-zero residual spread
  std::array<bool, MaxCoefficients> T{};  // T[a]: needs SE[a] > 0
};

// Every statistic of one fit, in single precision.
//
// Indices count from 0. For sum, sumSq, mean, sd and C, index 0 describes the
// dependent variable Y and index j = 1..K-1 column j (independent variable j);
// column 0 of X is the constant, so its slot is used for Y. For B, SE, T and
// Q, index 0 is the constant A and index j the slope of column j.
// Observation arrays have N entries.
//
// Only a result with status Fitted holds statistics; every other status
// leaves all values 0 and `defined` all false.
struct RegressionResult {
  RegressionStatus status = RegressionStatus::MalformedInput;
  int N = 0;
  int K = 0;

  // Degenerate data that still fits. An exact fit has every residual below
  // half a single-precision unit of the values that make up its fitted value
  // (always so when N = K); its residuals are stored as 0 and Yhat = Y. A
  // constant dependent variable is fitted exactly by its value alone
  // (B[0] = that value, every slope 0), so it is an exact fit as well.
  bool exactFit = false;
  bool constantDependent = false;
  RegressionDefined defined;

  std::array<float, MaxCoefficients> sum{};
  // Shown by no statistic; infinite when the squares exceed single precision.
  std::array<float, MaxCoefficients> sumSq{};
  std::array<float, MaxCoefficients> mean{};
  std::array<float, MaxCoefficients> sd{};

  std::array<float, MaxCoefficients> B{};
  std::array<float, MaxCoefficients> SE{};
  std::array<float, MaxCoefficients> T{};
  // The inverse of X'X.
  std::array<std::array<float, MaxCoefficients>, MaxCoefficients> Q{};

  std::vector<float> Yhat;
  std::vector<float> res;
  // Standardized residuals times 10: one unit is a tenth of a standard
  // deviation of the residuals, one cell of the residual plot.
  std::vector<float> z10;

  float SSE = 0;
  float MSE = 0;  // SSE / (N - K), or SSE itself when N = K
  float SEE = 0;  // standard error of estimate, the square root of MSE
  float R2 = 0;
  float AdjR2 = 0;
  float DW = 0;

  // Analysis of variance. DFres is N - K, or 1 when N = K.
  int DFreg = 0;
  int DFres = 0;
  float SSreg = 0;
  float MSreg = 0;
  float MSres = 0;
  float F = 0;

  // Correlations, symmetric (both triangles are filled), with
  // UndefinedCorrelation for a variable whose standard deviation is zero.
  std::array<std::array<float, MaxCoefficients>, MaxCoefficients> C{};
};

}  // namespace kora
