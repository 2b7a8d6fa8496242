/*
 * Builds the input of the regression, either from columns of the variable table or from pairs of
 * regions for the gravity model. Both builders add to Y and X together, so entry n of each belongs
 * to the same observation, and a rejected observation goes into neither.
 */
#include "regression/observations.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kora {

bool ExclusionRule::excludes(float value) const {
  switch (kind) {
    case Kind::Range:
      // Both ends are excluded too: a range of 0 to 10 drops 0 and 10. If low is above high,
      // nothing is dropped.
      return low <= static_cast<double>(value) && static_cast<double>(value) <= high;
    case Kind::SingleValues:
      return std::any_of(values.begin(), values.end(), [value](double v) {
        return static_cast<double>(value) == v;
      });
    case Kind::None:
      break;
  }
  return false;
}

RegressionInput assembleObservations(const VariableTable& table, int dependent,
                                     std::span<const int> independents,
                                     std::span<const ExclusionRule> rules) {
  RegressionInput in;
  // Independents beyond MaxIndependent are ignored. K also counts the constant term, so 2
  // independents give K = 3.
  const std::size_t nx = std::min<std::size_t>(independents.size(), MaxIndependent);
  in.K = static_cast<int>(nx) + 1;
  in.dependentName = table.names[static_cast<std::size_t>(dependent - 1)];
  for (std::size_t i = 0; i < nx; ++i) {
    in.independentNames[i] = table.names[static_cast<std::size_t>(independents[i] - 1)];
    in.independentNumbers[i] = static_cast<std::int16_t>(independents[i]);
  }
  auto excludedAt = [&](std::size_t position, float value) {
    // Rule 0 belongs to the dependent variable and rule i + 1 to independent i; a position without
    // a rule excludes nothing.
    return position < rules.size() && rules[position].excludes(value);
  };
  for (int r = 1; r <= table.regionCount; ++r) {
    const float y = table.value(dependent, r);
    std::array<float, MaxCoefficients> x{};
    x[0] = 1.0f;
    bool excluded = excludedAt(0, y);
    for (std::size_t i = 0; i < nx; ++i) {
      x[i + 1] = table.value(independents[i], r);
      // One excluded value drops the whole region, whichever variable it belongs to.
      excluded = excluded || excludedAt(i + 1, x[i + 1]);
    }
    if (!excluded) {
      in.Y.push_back(y);
      in.X.push_back(x);
    }
  }
  return in;
}

GravityObservations buildGravityObservations(std::span<const float> values,
                                             std::span<const float> cx,
                                             std::span<const float> cy,
                                             std::span<const float> interactions,
                                             GravityDependent dependent) {
  GravityObservations out;
  RegressionInput& in = out.input;
  in.K = 2;
  const bool gravityDependent = dependent == GravityDependent::Gravity;
  in.dependentName = gravityDependent ? GravityLabel : DistanceLabel;
  in.independentNames[0] = gravityDependent ? DistanceLabel : GravityLabel;
  in.independentNumbers[0] = static_cast<std::int16_t>(
      gravityDependent ? DistanceVariableNumber : GravityVariableNumber);

  const std::size_t regions = std::min({values.size(), cx.size(), cy.size()});
  std::size_t next = 0;  // the next number of the interaction file
  for (std::size_t i = 0; i < regions; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      // A list shorter than the triangle ends the work early, keeping the observations built so
      // far.
      if (next >= interactions.size()) {
        return out;
      }
      // Advances before the self-pair test, because the diagonal has its own number in the list
      // and must be consumed to keep later pairs aligned.
      const float interaction = interactions[next++];
      if (j == i) {
        ++out.selfPairs;
        continue;
      }
      // Computed in single precision, as the program holds its reals.
      const float dx = cx[j] - cx[i];
      const float dy = cy[j] - cy[i];
      const float distance = std::sqrt(dx * dx + dy * dy);
      bool defined = distance > 0.0f;
      const float ld = std::log(distance);
      // Each value is tested by itself: two negative values have a positive product, which would
      // otherwise give a usable logarithm.
      defined = defined && interaction > 0.0f && values[i] > 0.0f && values[j] > 0.0f;
      // With an interaction of 100 and values 10 and 5, the ratio is 2 and lg is about 0.693, the
      // natural logarithm.
      const float lg = std::log(interaction / (values[j] * values[i]));
      // A ratio beyond the single-precision range has no usable logarithm
      // either.
      if (!defined || !std::isfinite(ld) || !std::isfinite(lg)) {
        ++out.skippedPairs;
        continue;
      }
      // The choice of dependent variable only swaps the two logarithms; the leading 1 in X is the
      // constant term.
      in.Y.push_back(gravityDependent ? lg : ld);
      in.X.push_back({1.0f, gravityDependent ? ld : lg});
    }
  }
  return out;
}

}  // namespace kora
