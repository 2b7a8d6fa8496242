#pragma once

#include <array>
#include <optional>

#include "regression/regression_records.h"

namespace kora {

// A square matrix of up to MaxCoefficients rows; only the leading k x k block
// is used.
using CoefficientMatrix =
    std::array<std::array<double, MaxCoefficients>, MaxCoefficients>;

// Inverts the leading k x k block of p (1 <= k <= MaxCoefficients) by
// Gauss-Jordan elimination on [p | I], pivoting on the diagonal in order and
// never exchanging rows. The only singularity test is a pivot that is
// exactly zero: then there is no inverse (nullopt). Outside the block the
// result is zero.
std::optional<CoefficientMatrix> invertGaussJordan(const CoefficientMatrix& p, int k);

// Fits Y = A + B1*X1 + ... by ordinary least squares through the inverse of
// X'X and derives every statistic of the report. Computes in double
// precision and stores single precision. Never raises: the status says
// whether there is a fit, and `defined` which statistics exist.
RegressionResult computeRegression(const RegressionInput& input);

}  // namespace kora
