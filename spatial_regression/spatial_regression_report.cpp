/*
 * Fits the chosen model and turns the result into screen lines or JSON. analyseSpatialRegression
 * has to run first: it fills the fit, the islands and, for OLS with weights, the diagnostics,
 * which the page builders and the JSON writer then only read. Names, weights and the model kind
 * come from the caller and pass through it unchanged. The incomplete beta function serves
 * studentP, which supplies the p-values of the OLS coefficients. Fixed number pictures and
 * one-based column padding line up the screen tables.
 */
#include "spatial_regression/spatial_regression_report.h"

#include <cmath>

#include "autocorrelation/autocorrelation_report.h"
#include "shell/number_form.h"
#include "shell/picture.h"

namespace kora {

namespace {

constexpr const char* CoefficientPicture = "#####.######";
constexpr const char* StatPicture = "####.####";
constexpr const char* FitPicture = "#########.####";
constexpr const char* PPicture = "#.####";

// Columns count from 1: padding to 22 fills 21 characters, so text appended next starts in column
// 22. A longer line comes back uncut and pushes the rest to the right. `column` must be at least
// 1, because the subtraction is unsigned.
std::string padTo(std::string line, std::size_t column) {
  if (line.size() < column - 1) line.resize(column - 1, ' ');
  return line;
}

// The continued fraction of the incomplete beta function.
double betaFraction(double a, double b, double x) {
  // The modified Lentz method: c and d carry ratios of successive convergents, and a value that
  // falls to nearly zero is replaced by this one so that the next division stays finite.
  const double tiny = 1e-300;
  double c = 1, d = 1 - (a + b) * x / (a + 1);
  d = std::fabs(d) < tiny ? tiny : d;
  d = 1 / d;
  double h = d;
  for (int m = 1; m <= 300; ++m) {
    const double m2 = 2.0 * m;
    // Each round applies two terms of the fraction, the even one here and the odd one below, and
    // multiplies h by both corrections.
    double aa = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
    d = 1 + aa * d;
    d = std::fabs(d) < tiny ? tiny : d;
    c = 1 + aa / c;
    c = std::fabs(c) < tiny ? tiny : c;
    d = 1 / d;
    h *= d * c;
    aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
    d = 1 + aa * d;
    d = std::fabs(d) < tiny ? tiny : d;
    c = 1 + aa / c;
    c = std::fabs(c) < tiny ? tiny : c;
    d = 1 / d;
    const double del = d * c;
    h *= del;
    // Converged once a correction no longer changes h. After 300 rounds the last h is returned
    // without any signal.
    if (std::fabs(del - 1) < 1e-15) break;
  }
  return h;
}

// The regularised incomplete beta function I_x(a, b).
double incompleteBeta(double a, double b, double x) {
  // Both ends return early because the logarithms below need x strictly between 0 and 1.
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                a * std::log(x) + b * std::log(1 - x));
  // The fraction converges quickly only below this bound; above it the identity I_x(a, b) = 1 -
  // I_(1-x)(b, a) is used. With a = 5 and b = 0.5 the bound is 6 / 7.5 = 0.8, so x = 0.9 is worked
  // out from 0.1. `front` is the same for both forms.
  if (x < (a + 1) / (a + b + 2)) return front * betaFraction(a, b, x) / a;
  return 1 - front * betaFraction(b, a, 1 - x) / b;
}

const char* modelName(SpatialModel m) {
  switch (m) {
    case SpatialModel::Ols:
      return "ordinary least squares";
    case SpatialModel::Lag:
      return "spatial lag, maximum likelihood";
    case SpatialModel::Error:
      return "spatial error, maximum likelihood";
  }
  return "";
}

// `inference` false leaves out the standard error, z and p.
std::string coefficientLine(const std::string& name, double b, double se, double z, double p,
                            bool inference = true) {
  // The indent and at most 18 characters of the name end in column 20, which leaves a blank before
  // the coefficient in column 22.
  std::string line = padTo("  " + name.substr(0, 18), 22) + formatPicture(CoefficientPicture, {b});
  if (!inference) return line;
  line = padTo(line, 36) + formatPicture(CoefficientPicture, {se});
  line = padTo(line, 50) + formatPicture(StatPicture, {z});
  return padTo(line, 62) + formatPicture(PPicture, {p});
}

// `df` is text so that a test without degrees of freedom can leave its column blank.
std::string testLine(const std::string& name, const std::string& df, double value, double p) {
  std::string line = padTo("  " + name, 34) + df;
  line = padTo(line, 40) + formatPicture(StatPicture, {value});
  return padTo(line, 56) + formatPicture(PPicture, {p});
}

}  // namespace

// Uses the identity p = I_x(df/2, 1/2) at x = df / (df + t * t), so the sign of t does not matter.
// For t = 2 and df = 10, x is 10/14 and p about 0.073; t = 0 gives x = 1 and p = 1. `df` must be
// positive.
double studentP(double t, int df) {
  if (!std::isfinite(t)) return 0;
  const double v = df;
  return incompleteBeta(v / 2, 0.5, v / (v + t * t));
}

SpatialRegressionAnalysis analyseSpatialRegression(SpatialRegressionAnalysis a,
                                                   const SpatialRegressionData& data) {
  // Taken from the data's own lists, so a region whose neighbours were all left out counts as an
  // island.
  a.islands = data.lists.islands();
  if (a.fit.model == SpatialModel::Ols) {
    // The assignment below replaces the whole fit, so the model kind is kept aside and put back.
    const SpatialModel m = a.fit.model;
    a.fit = fitOls(data);
    a.fit.model = m;
    // The p-values are set from Student's t with n - k degrees of freedom: 49 regions and k = 3
    // give 46.
    for (std::size_t j = 0; j < a.fit.b.size(); ++j) {
      a.fit.p[j] = studentP(a.fit.z[j], a.fit.n - a.fit.k);
    }
    if (a.withWeights) a.diagnostics = residualDiagnostics(data, a.fit);
  } else {
    a.fit = fitSpatialModel(data, a.fit.model);
  }
  return a;
}

// Needs a completed fit: b[0] is the constant and b[j] belongs to independents[j - 1], so names
// and coefficients must keep the same order.
std::vector<std::string> modelReportLines(const SpatialRegressionAnalysis& a) {
  const ModelFit& f = a.fit;
  std::vector<std::string> out;
  out.push_back(padTo("  Model:      " + std::string(modelName(f.model)), 52) +
                "Number of regions =" + numberForm(f.n));
  out.push_back("  Dependent:  " + a.dependent);
  if (a.withWeights) {
    out.push_back("  Weights:    " + a.weights.describe());
    out.push_back("              " + weightsSummaryText(a.weights.lists) +
                  (a.islands.empty() ? "" : " (no lag)"));
  }
  out.push_back("");
  const bool ols = f.model == SpatialModel::Ols;
  out.push_back(std::string("  Variable            Coefficient    Std Error") +
                (ols ? "    t-value" : "    z-value") + "  Probability");
  // A maximum at the edge of the feasible range is no maximum: the
  // likelihood grows without bound toward the edge (the residuals vanish
  // there), so the search stops at its margin and the standard errors, the
  // likelihood and the tests built on it are artefacts of that margin.
  const bool edge = !ols && f.atEdge;
  if (!ols) {
    // coefficientLine keeps 18 characters, so a dependent name of up to ten shows whole with its
    // "W " and " (rho)".
    out.push_back(coefficientLine(f.model == SpatialModel::Lag ? "W " + a.dependent + " (rho)"
                                                               : "LAMBDA",
                                  f.rho, f.rhoSE, f.rhoZ, f.rhoP, !edge));
  }
  out.push_back(coefficientLine("CONSTANT", f.b[0], f.se[0], f.z[0], f.p[0], !edge));
  for (std::size_t j = 1; j < f.b.size(); ++j) {
    out.push_back(coefficientLine(a.independents[j - 1], f.b[j], f.se[j], f.z[j], f.p[j], !edge));
  }
  out.push_back("");
  if (!edge) {
    out.push_back(padTo("  Log likelihood   =" + formatPicture(FitPicture, {f.logLik}), 40) +
                  "Akaike info criterion" + formatPicture(FitPicture, {f.aic}));
  }
  // Sigma-square stays on the page at the edge too; only the criterion beside it is dropped.
  out.push_back(padTo("  Sigma-square     =" + formatPicture(FitPicture, {f.sigma2}), 40) +
                (edge ? "" : "Schwarz criterion    " + formatPicture(FitPicture, {f.schwarz})));
  out.push_back(std::string(ols ? "  R-squared        =" : "  Pseudo R-squared =") +
                formatPicture(StatPicture, {f.pseudoR2}));
  if (!ols) {
    if (!edge) {
      // OLS is the same model with rho or lambda fixed at zero, one restriction, hence one degree
      // of freedom.
      out.push_back(
          padTo("  Likelihood ratio test against OLS =" + formatPicture(StatPicture, {f.lr.value}),
                58) +
          "DF 1   p = " + formatPicture(PPicture, {f.lr.p}));
    }
    const std::string name = f.model == SpatialModel::Lag ? "rho" : "lambda";
    out.push_back("  Feasible range of " + name + ": " + formatPicture("##.######", {f.lowest}) +
                  " to" + formatPicture("##.######", {f.highest}));
    if (edge) {
      out.push_back("  MAXIMUM AT THE EDGE OF THE RANGE: the likelihood grows without bound");
      out.push_back("  toward it, so no standard errors, likelihood or tests are shown.");
    }
  }
  return out;
}

// Call it only for OLS with weights. Nothing here checks that, and in other cases the diagnostics
// are just what the caller passed in.
std::vector<std::string> diagnosticsReportLines(const SpatialRegressionAnalysis& a) {
  const ResidualDiagnostics& r = a.diagnostics;
  std::vector<std::string> out;
  out.push_back("  Diagnostics for spatial dependence of the OLS residuals");
  out.push_back("  Weights:    " + a.weights.describe());
  out.push_back("");
  // "Value" fills columns 44 to 48, flush right over the nine-place figures that testLine starts
  // in column 40.
  out.push_back(padTo(padTo(padTo("  Test", 34) + "DF", 44) + "Value", 56) + "Probability");
  out.push_back(testLine("Moran's I of the residuals", "", r.I, r.pI));
  out.push_back("    E(I) =" + formatPicture("##.######", {r.EI}) + "   Var(I) =" +
                formatPicture("#.########", {r.VI}) + "   z =" + formatPicture(StatPicture, {r.zI}));
  out.push_back(testLine("Lagrange multiplier (lag)", "1", r.lmLag.value, r.lmLag.p));
  out.push_back(testLine("Robust LM (lag)", "1", r.robustLag.value, r.robustLag.p));
  out.push_back(testLine("Lagrange multiplier (error)", "1", r.lmError.value, r.lmError.p));
  out.push_back(testLine("Robust LM (error)", "1", r.robustError.value, r.robustError.p));
  // Tests the lag and the error dependence together, hence two degrees of freedom.
  out.push_back(testLine("Lagrange multiplier (SARMA)", "2", r.sarma.value, r.sarma.p));
  return out;
}

// Unlike the screen page, this writes the standard errors, likelihood and tests even for a maximum
// at the edge; "at_edge" is what tells a reader so. The keys also depend on the model: "t" and
// "r2" for OLS, "z" and "pseudo_r2" otherwise.
std::string spatialRegressionJson(const SpatialRegressionAnalysis& a) {
  const ModelFit& f = a.fit;
  auto list = [](const std::vector<double>& v) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + jsonNumber(v[i]);
    return s + "]";
  };
  // CONSTANT goes first so that the names match the coefficient arrays position by position.
  std::string names = "[" + jsonString("CONSTANT");
  for (const auto& n : a.independents) names += ", " + jsonString(n);
  names += "]";
  const char* model = f.model == SpatialModel::Ols ? "ols" : f.model == SpatialModel::Lag ? "lag" : "error";
  std::string out = "{\"model\": \"" + std::string(model) + "\", \"dependent\": " +
                    jsonString(a.dependent) + ", \"regions\": " + std::to_string(f.n) +
                    ",\n \"variables\": " + names + ", \"coefficients\": " + list(f.b) +
                    ", \"std_errors\": " + list(f.se) +
                    (f.model == SpatialModel::Ols ? ", \"t\": " : ", \"z\": ") + list(f.z) +
                    ", \"p\": " + list(f.p) + ",\n \"sigma2\": " + jsonNumber(f.sigma2) +
                    ", \"log_likelihood\": " + jsonNumber(f.logLik) +
                    ", \"aic\": " + jsonNumber(f.aic) + ", \"schwarz\": " + jsonNumber(f.schwarz) +
                    (f.model == SpatialModel::Ols ? ", \"r2\": " : ", \"pseudo_r2\": ") +
                    jsonNumber(f.pseudoR2);
  if (a.withWeights) {
    out += ",\n \"weights\": " + jsonString(a.weights.describe());
  }
  if (f.model != SpatialModel::Ols) {
    const std::string p = f.model == SpatialModel::Lag ? "rho" : "lambda";
    out += ",\n \"" + p + "\": {\"value\": " + jsonNumber(f.rho) + ", \"std_error\": " +
           jsonNumber(f.rhoSE) + ", \"z\": " + jsonNumber(f.rhoZ) + ", \"p\": " +
           jsonNumber(f.rhoP) + ", \"lowest\": " + jsonNumber(f.lowest) + ", \"highest\": " +
           jsonNumber(f.highest) + ", \"at_edge\": " + (f.atEdge ? "true" : "false") + "}" +
           ", \"lr_test\": {\"value\": " + jsonNumber(f.lr.value) + ", \"df\": 1, \"p\": " +
           jsonNumber(f.lr.p) + "}";
  } else if (a.withWeights) {
    // Reached under the same condition that makes analyseSpatialRegression fill the diagnostics.
    const ResidualDiagnostics& r = a.diagnostics;
    auto test = [](const ChiSquareTest& t) {
      return "{\"value\": " + jsonNumber(t.value) + ", \"df\": " + std::to_string(t.df) +
             ", \"p\": " + jsonNumber(t.p) + "}";
    };
    out += ",\n \"moran_residuals\": {\"I\": " + jsonNumber(r.I) + ", \"expected\": " +
           jsonNumber(r.EI) + ", \"variance\": " + jsonNumber(r.VI) + ", \"z\": " +
           jsonNumber(r.zI) + ", \"p\": " + jsonNumber(r.pI) + "}" +
           ",\n \"lm_lag\": " + test(r.lmLag) + ", \"robust_lm_lag\": " + test(r.robustLag) +
           ",\n \"lm_error\": " + test(r.lmError) + ", \"robust_lm_error\": " +
           test(r.robustError) + ", \"lm_sarma\": " + test(r.sarma);
  }
  return out + "}\n";
}

}  // namespace kora
