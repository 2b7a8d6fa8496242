/*
 * Computes one analysis and turns it into text, either as fixed-column lines for screen and
 * command line or as a JSON object. analyseAutocorrelation fills the structure, and the other
 * functions only read it. Regions are numbered from 1 in the output but indexed from 0 in the
 * vectors, and the values, neighbour lists and local results share that index. Islands and runs
 * without permutations have no pseudo p-value, which both forms of output allow for.
 */
#include "autocorrelation/autocorrelation_report.h"

#include <charconv>
#include <cmath>

#include "regression/results_report.h"
#include "shell/number_form.h"
#include "shell/picture.h"

namespace kora {

namespace {

// The statistics' pictures: I and C to six decimals, variances to eight,
// z to two and p to four.
constexpr const char* StatPicture = "##.######";
constexpr const char* VariancePicture = "#.########";
constexpr const char* ZPicture = "####.##";
constexpr const char* PPicture = "#.####";

// Columns count from 1, and the next text appended starts at the given one: padding to 24 leaves
// 23 characters. A line already that long is returned whole, so later text moves right instead of
// overwriting. The column must be at least 1, since column - 1 is unsigned.
std::string padTo(std::string line, std::size_t column) {
  if (line.size() < column - 1) line.resize(column - 1, ' ');
  return line;
}

// Variance starts in column 24, z in 38 and p in 50, matching the heading in
// autocorrelationReportLines. A test that is not defined prints words in place of all three
// numbers.
std::string testLine(const char* label, const NormalTest& t) {
  std::string line = padTo(std::string("  ") + label, 24);
  if (!t.defined) return line + "undefined (fewer than four regions)";
  line += formatPicture(VariancePicture, {t.variance});
  line = padTo(line, 38) + formatPicture(ZPicture, {t.z});
  return padTo(line, 50) + formatPicture(PPicture, {t.p});
}

}  // namespace

AutocorrelationAnalysis analyseAutocorrelation(std::string variable, std::vector<double> values,
                                               ChosenWeights weights, const PermutationPlan& plan) {
  AutocorrelationAnalysis a;
  a.variable = std::move(variable);
  a.values = std::move(values);
  a.weights = std::move(weights);
  a.plan = plan;
  // The matrix is built from the weights already moved into the analysis, since the parameter is
  // empty of them by now. Global and local statistics use this one matrix and plan, so they rest
  // on the same weights. It is not kept: later output needs only the neighbour lists.
  const WeightMatrix w = weightMatrix(a.weights.lists, a.weights.standardisation);
  a.global = globalAutocorrelation(a.values, w, plan);
  a.local = localAutocorrelation(a.values, w, plan);
  return a;
}

std::vector<std::string> autocorrelationReportLines(const AutocorrelationAnalysis& a) {
  const GlobalAutocorrelation& g = a.global;
  std::vector<std::string> out;
  out.push_back(padTo("  Variable:  " + a.variable, 46) +
                "Number of regions =" + numberForm(g.n));
  out.push_back("  Weights:   " + a.weights.describe());
  out.push_back("             " + weightsSummaryText(a.weights.lists));
  out.push_back("");
  out.push_back(padTo("  Moran's I =" + formatPicture(StatPicture, {g.I}), 36) +
                "E(I) =" + formatPicture(StatPicture, {g.EI}));
  // The innermost padding puts Variance in columns 26 to 33, where the ten-character variance also
  // ends. The z stands in column 42, over the decimal point of its picture.
  out.push_back(padTo(padTo(padTo("", 26) + "Variance", 42) + "z", 49) + "p (two-sided)");
  out.push_back(testLine("Under normality", g.normalI));
  out.push_back(testLine("Under randomisation", g.randomI));
  // The start number is printed with the count because the random permutations depend on both.
  if (g.permutations > 0) {
    out.push_back(padTo("  Permutations:" + numberForm(g.permutations) + "(start " +
                            std::to_string(a.plan.start) + ")",
                        46) +
                  "pseudo p = " + formatPicture(PPicture, {g.pseudoP}));
  } else {
    out.push_back("  Permutations: none");
  }
  out.push_back("");
  out.push_back(padTo("  Geary's C =" + formatPicture(StatPicture, {g.C}), 36) +
                "E(C) =" + formatPicture(StatPicture, {g.EC}));
  out.push_back(testLine("Under normality", g.normalC));
  out.push_back(testLine("Under randomisation", g.randomC));
  return out;
}

std::string lisaHeading() {
  return "Reg#     Value          z        Lag       I(i)  pseudo p  Cluster";
}

std::string lisaLine(const AutocorrelationAnalysis& a, int region) {
  const auto i = static_cast<std::size_t>(region - 1);
  const LocalAutocorrelation& l = a.local;
  std::string line = formatPicture("###  ", {region}) +
                     formatPicture(NumberPicture, {static_cast<float>(a.values[i])}) + " " +
                     formatPicture("####.###  ####.###  ####.###", {l.z[i], l.lag[i], l.I[i]});
  // Islands are tested first, so they are marked even in a run without permutations, where other
  // regions simply end after I(i).
  if (a.weights.lists.lists[i].empty()) {
    return line + "  island";
  }
  if (a.global.permutations == 0) return line;
  return line + "  " + formatPicture(PPicture, {l.p[i]}) + "  " + clusterName(l.cluster[i]);
}

// The finite test comes first because to_chars would write inf or nan, which JSON does not have.
// The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308, so
// the buffer always suffices and the error code need not be read.
std::string jsonNumber(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x80) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

namespace {

std::string testJson(const NormalTest& t) {
  if (!t.defined) return "null";
  return "{\"variance\": " + jsonNumber(t.variance) + ", \"z\": " + jsonNumber(t.z) +
         ", \"p\": " + jsonNumber(t.p) + "}";
}

}  // namespace

// Values that do not exist are written as null and their keys are kept, so a reader finds the same
// fields in each result. The lisa list is the one part that can be absent.
std::string autocorrelationJson(const AutocorrelationAnalysis& a, bool lisa) {
  const GlobalAutocorrelation& g = a.global;
  std::string islands = "[";
  // The opening bracket alone has length 1, so a comma goes only before the second and later
  // numbers: regions 3 and 7 give [3, 7], and no islands give [].
  for (int r : a.weights.lists.islands()) islands += (islands.size() > 1 ? ", " : "") + std::to_string(r);
  islands += "]";
  std::string out = "{\"variable\": " + jsonString(a.variable) +
                    ", \"regions\": " + std::to_string(g.n) +
                    ", \"weights\": " + jsonString(a.weights.describe()) +
                    ", \"links\": " + std::to_string(a.weights.lists.links()) +
                    ", \"islands\": " + islands +
                    ",\n \"moran\": {\"I\": " + jsonNumber(g.I) +
                    ", \"expected\": " + jsonNumber(g.EI) +
                    ", \"normality\": " + testJson(g.normalI) +
                    ", \"randomisation\": " + testJson(g.randomI) +
                    ", \"permutations\": " + std::to_string(g.permutations) +
                    ", \"seed\": " + std::to_string(a.plan.start) +
                    ", \"pseudo_p\": " + (g.permutations > 0 ? jsonNumber(g.pseudoP) : "null") +
                    "},\n \"geary\": {\"C\": " + jsonNumber(g.C) +
                    ", \"expected\": " + jsonNumber(g.EC) +
                    ", \"normality\": " + testJson(g.normalC) +
                    ", \"randomisation\": " + testJson(g.randomC) + "}";
  if (lisa) {
    out += ",\n \"lisa\": [";
    for (std::size_t i = 0; i < a.values.size(); ++i) {
      const bool island = a.weights.lists.lists[i].empty();
      out += std::string(i ? ",\n  " : "\n  ") + "{\"region\": " + std::to_string(i + 1) +
             ", \"value\": " + jsonNumber(a.values[i]) + ", \"z\": " + jsonNumber(a.local.z[i]) +
             ", \"lag\": " + jsonNumber(a.local.lag[i]) + ", \"I\": " + jsonNumber(a.local.I[i]) +
             ", \"pseudo_p\": " +
             (island || g.permutations == 0 ? std::string("null") : jsonNumber(a.local.p[i])) +
             ", \"cluster\": " + std::to_string(a.local.cluster[i]) + "}";
    }
    out += "]";
  }
  return out + "}\n";
}

}  // namespace kora
