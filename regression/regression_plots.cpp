#include "regression/regression_plots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "shell/number_form.h"

namespace kora {

namespace {

// Reals assigned to integer positions go to the nearest integer, halves to
// the even neighbour; a position that is not finite or lies far off the
// screen comes back as an impossible one.
int roundPosition(double v) {
  if (!std::isfinite(v) || std::fabs(v) > 1e6) {
    return -1000000;
  }
  return static_cast<int>(std::nearbyint(v));
}

std::string rightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The value in exponent form in at most `width` characters: "-" for a
// negative value, the mantissa with as many digits as fit, "E", the
// exponent's sign and three digits, as in the number form.
std::string compactExponent(double value, std::size_t width) {
  const std::size_t sign = value < 0 ? 1 : 0;
  for (int decimals = 6; decimals >= 0; --decimals) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*E", decimals, std::fabs(value));
    std::string s(buf);
    const auto e = s.find('E');
    const int exponent = std::atoi(s.c_str() + e + 1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%03d", exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    std::string text = std::string(sign ? "-" : "") + s.substr(0, e) + tail;
    if (text.size() <= width || decimals == 0) {
      return text;
    }
  }
  return {};
}

// The label rule of both axes: the number text of the value, cut two
// decimals after its point when the value is below 100 and at the point (y)
// or before it (x) otherwise. A whole number and a number in exponent form
// carry their magnitude at their end, so cutting them would show another
// value: they are kept whole, or in a compact exponent form where they would
// not fit.
enum class Axis { Y, X };

std::string axisLabel(float value, Axis axis) {
  // On the y axis the last of the 9 characters lies under the axis line.
  const std::size_t field = axis == Axis::Y ? 9 : 10;
  const std::size_t room = axis == Axis::Y ? 8 : 9;
  const std::string text = numberText(value);
  const auto point = text.find('.');
  const bool exponentForm = text.find('E') != std::string::npos;
  if (point != std::string::npos && !exponentForm) {
    const std::size_t p = point + 1;  // position of the point, from 1
    std::size_t keep = p + 2;
    if (value >= 100) {
      keep = axis == Axis::Y ? p : p - 1;
    }
    const std::string cut = text.substr(0, keep);
    if (cut.size() <= field) {
      return rightAligned(cut, field);
    }
  }
  std::string whole =
      (point == std::string::npos && !exponentForm) ? text : std::string();
  if (whole.empty() || whole.size() > room) {
    whole = compactExponent(value, room);
  }
  return axis == Axis::Y ? rightAligned(whole, room) + " " : rightAligned(whole, field);
}

class TextGrid {
 public:
  TextGrid() : rows_(25, std::string(80, ' ')) {}

  void put(int row, int col, char c) {
    if (row >= 1 && row <= 25 && col >= 1 && col <= 80) {
      rows_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)] = c;
    }
  }
  void write(int row, int col, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      put(row, col + static_cast<int>(i), text[i]);
    }
  }
  std::vector<std::string> rows() && { return std::move(rows_); }

 private:
  std::vector<std::string> rows_;
};

}  // namespace

std::string residualStrip(float z10) {
  std::string strip(ResidualStripCells, ' ');
  strip[20] = '|';
  const double p = 20.0 + std::nearbyint(static_cast<double>(z10));
  if (std::isnan(p)) {
    return strip;
  }
  if (p < 0) {
    strip[0] = 'X';
  } else if (p > 40) {
    strip[40] = 'X';
  } else {
    strip[static_cast<std::size_t>(p)] = '*';
  }
  return strip;
}

std::string scatterYLabel(float value) { return axisLabel(value, Axis::Y); }
std::string scatterXLabel(float value) { return axisLabel(value, Axis::X); }

std::optional<std::vector<std::string>> scatterplotRows(
    std::span<const float> y, std::span<const float> x,
    const std::optional<FittedLine>& line, const ScatterMarks& marks) {
  const std::size_t n = std::min(y.size(), x.size());
  if (n == 0) {
    return std::nullopt;
  }
  float yMin = y[0], yMax = y[0], xMin = x[0], xMax = x[0];
  for (std::size_t i = 1; i < n; ++i) {
    yMin = y[i] < yMin ? y[i] : yMin;
    yMax = y[i] > yMax ? y[i] : yMax;
    xMin = x[i] < xMin ? x[i] : xMin;
    xMax = x[i] > xMax ? x[i] : xMax;
  }
  const float xs = static_cast<float>(ScatterWidth) / (xMax - xMin);
  const float ys = static_cast<float>(ScatterHeight) / (yMax - yMin);
  if (!std::isfinite(xs) || !std::isfinite(ys) || xs == 0 || ys == 0) {
    return std::nullopt;
  }

  TextGrid grid;
  for (int t = 1; t <= 4; ++t) {
    const float value = static_cast<float>(5 * t) / ys + yMin;
    grid.write(ScatterAxisRow - 5 * t, 1, scatterYLabel(value));
  }
  for (int row = 3; row <= ScatterAxisRow; ++row) {
    grid.put(row, ScatterAxisColumn, '|');
  }
  for (int col = ScatterAxisColumn; col <= 78; ++col) {
    grid.put(ScatterAxisRow, col, '-');
  }
  if (marks.quadrants) {
    const int zeroColumn = roundPosition(xs * (0 - xMin) + ScatterAxisColumn);
    const int zeroRow = roundPosition(static_cast<float>(ScatterAxisRow) - ys * (0 - yMin));
    if (zeroColumn > ScatterAxisColumn && zeroColumn <= 78) {
      for (int row = 3; row < ScatterAxisRow; ++row) grid.put(row, zeroColumn, ':');
    }
    if (zeroRow >= 3 && zeroRow < ScatterAxisRow) {
      for (int col = ScatterAxisColumn + 1; col <= 78; col += 2) grid.put(zeroRow, col, ':');
    }
  }
  if (line) {
    const float h0 = ys * (line->A + line->slope * xMin - yMin);
    const float ratio = ys / xs;
    for (int c = ScatterAxisColumn; c <= 77; c += 2) {
      const float height =
          ratio * static_cast<float>(c - ScatterAxisColumn) * line->slope + h0;
      grid.put(ScatterAxisRow - roundPosition(height), c, '.');
    }
  }
  if (marks.quadrants) {
    grid.write(3, ScatterAxisColumn + 2, "Low-High");
    grid.write(3, 78 - 8, "High-High");
    grid.write(ScatterAxisRow - 1, ScatterAxisColumn + 2, "Low-Low");
    grid.write(ScatterAxisRow - 1, 78 - 7, "High-Low");
  }
  for (std::size_t i = 0; i < n; ++i) {
    const float px = xs * (x[i] - xMin);
    const float py = ys * (y[i] - yMin);
    const int row = roundPosition(static_cast<float>(ScatterAxisRow) - py);
    const int col = roundPosition(px + ScatterAxisColumn);
    if (i < marks.pointLabels.size()) {
      grid.write(row, col, marks.pointLabels[i]);
    } else {
      grid.put(row, col, '*');
    }
  }
  for (int t = 1; t <= 4; ++t) {
    grid.put(ScatterAxisRow - 5 * t, ScatterAxisColumn, '+');
  }
  for (int t = 1; t <= 7; ++t) {
    grid.put(ScatterAxisRow, 10 * t + ScatterAxisColumn, '+');
  }
  std::string xLabels;
  for (int t = 1; t <= 7; ++t) {
    xLabels += scatterXLabel(static_cast<float>(10 * t) / xs + xMin);
  }
  grid.write(24, 10, xLabels);
  grid.write(5, 1, marks.yCaption1);
  grid.write(6, 1, marks.yCaption2);
  return std::move(grid).rows();
}

std::optional<std::vector<std::string>> scatterplotRows(const RegressionInput& input,
                                                        const RegressionResult& result,
                                                        int independent, bool fittedLine) {
  if (independent < 1 || independent >= input.K || independent >= MaxCoefficients) {
    return std::nullopt;
  }
  std::vector<float> x;
  x.reserve(input.X.size());
  for (const auto& row : input.X) {
    x.push_back(row[static_cast<std::size_t>(independent)]);
  }
  std::optional<FittedLine> line;
  if (input.K == 2 && fittedLine) {
    line = FittedLine{result.B[0], result.B[1]};
  }
  return scatterplotRows(input.Y, x, line);
}

}  // namespace kora
