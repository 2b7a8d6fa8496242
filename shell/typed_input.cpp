#include "shell/typed_input.h"

#include <cmath>
#include <limits>
#include <string>

#include "shell/number_form.h"
#include "shell/rounding.h"
#include "shell/screen_ops.h"

namespace kora {

namespace {

bool isSeparatorSpace(char c) { return c == ' ' || c == '\t'; }

bool fitsReal(double v) {
  return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
}

// Reads one line at the prompt, asking again (tone, the answer's rows
// blanked, the prompt on the same row) until `accept` takes it.
template <typename Accept>
void askUntilAccepted(Session& s, std::string_view prompt, Accept accept) {
  TextCells& screen = s.machine.text();
  for (;;) {
    int before = screen.cursorRow();
    int beforeCol = screen.cursorCol();
    const int columns = screen.columns();
    if (beforeCol > columns) {
      // After a write into the last column the prompt starts on the next row.
      before = before < 24 ? before + 1 : before;
      beforeCol = 1;
    }
    const std::string line = readLine(s, prompt);
    if (accept(line)) {
      return;
    }
    sound(s);
    const int after = screen.cursorRow();
    if (before == BottomRow) {
      clearRows(s, BottomRow, BottomRow);
      locate(s, BottomRow, beforeCol);
      continue;
    }
    // The line end after the answer scrolled the screen when the prompt
    // stood on the last body row; the prompt then stands one row higher.
    const int first = after > before ? before : after - 1;
    // The prompt's row is blanked from the prompt on only, so answers typed
    // earlier on the same row (a centre before its radius) stay.
    printAt(s, first, beforeCol,
            std::string(static_cast<std::size_t>(columns + 1 - beforeCol), ' '));
    if (after > first) {
      clearRows(s, first + 1, after);
    }
    locate(s, first, beforeCol);
  }
}

}  // namespace

std::optional<std::vector<float>> parseTypedReals(std::string_view line, int count) {
  std::vector<float> values;
  std::size_t pos = 0;
  const std::size_t n = line.size();
  for (;;) {
    while (pos < n && isSeparatorSpace(line[pos])) {
      ++pos;
    }
    if (pos >= n) {
      break;
    }
    if (line[pos] == ',') {
      values.push_back(0.0f);  // an empty field between commas reads 0
      ++pos;
      continue;
    }
    double v = 0;
    const std::size_t length = scanNumber(line.substr(pos), v);
    if (length == 0 || !fitsReal(v)) {
      return std::nullopt;
    }
    pos += length;
    while (pos < n && isSeparatorSpace(line[pos])) {
      ++pos;
    }
    // After a number only a comma or the end may come: letters ("12abc")
    // and a second number after a mere space ("3 4", which would read as
    // two items where one may have been meant) are refused.
    if (pos < n && line[pos] != ',') {
      return std::nullopt;
    }
    if (pos < n && line[pos] == ',') {
      ++pos;
    }
    values.push_back(static_cast<float>(v));
  }
  values.resize(static_cast<std::size_t>(count), 0.0f);
  return values;
}

TypedReals askReals(Session& s, std::string_view prompt, int count) {
  return askRealsWhere(s, prompt, count, [](const std::vector<float>&) { return true; });
}

TypedReals askRealsWhere(Session& s, std::string_view prompt, int count,
                         const std::function<bool(const std::vector<float>&)>& accept) {
  TypedReals answer;
  askUntilAccepted(s, prompt, [&](const std::string& line) {
    auto values = parseTypedReals(line, count);
    if (!values || !accept(*values)) {
      return false;
    }
    answer.returnAlone = line.find_first_not_of(" \t") == std::string::npos;
    answer.values = std::move(*values);
    return true;
  });
  return answer;
}

float askReal(Session& s, std::string_view prompt) {
  return askReals(s, prompt, 1).values[0];
}

float askPositiveReal(Session& s, std::string_view prompt) {
  float value = 0;
  askUntilAccepted(s, prompt, [&](const std::string& line) {
    auto values = parseTypedReals(line, 1);
    if (!values || (*values)[0] <= 0.0f) {
      return false;
    }
    value = (*values)[0];
    return true;
  });
  return value;
}

double askWholeNumber(Session& s, std::string_view prompt) {
  return roundHalfEven(static_cast<double>(askReal(s, prompt)));
}

std::optional<std::int16_t> askCount(Session& s, std::string_view prompt,
                                     CountRange range) {
  std::optional<std::int16_t> answer;
  askUntilAccepted(s, prompt, [&](const std::string& line) {
    auto values = parseTypedReals(line, 1);
    if (!values) {
      return false;
    }
    if (line.find_first_not_of(" \t") == std::string::npos) {
      answer.reset();
      return true;
    }
    const double v = (*values)[0];
    const double whole = roundHalfEven(v);
    if ((range.wholeOnly && whole != v) || whole < range.first || whole > range.last) {
      return false;
    }
    answer = static_cast<std::int16_t>(whole);
    return true;
  });
  return answer;
}

}  // namespace kora
