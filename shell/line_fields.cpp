#include "shell/line_fields.h"

#include "shell/number_form.h"

namespace kora {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

void FieldCursor::skipSpaces() {
  while (pos_ < text_.size() && isSpace(text_[pos_])) {
    ++pos_;
  }
}

void FieldCursor::endItem() {
  skipSpaces();
  if (atEnd()) {
    return;
  }
  if (text_[pos_] == ',') {
    ++pos_;
  } else if (text_[pos_] == '\r') {
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') {
      ++pos_;
    }
  } else if (text_[pos_] == '\n') {
    ++pos_;
  }
}

// The field at the cursor (after its leading spaces), consumed with its
// separator.
std::string_view FieldCursor::fieldText() {
  skipSpaces();
  const std::size_t n = text_.size();
  std::string_view field;
  if (pos_ < n && text_[pos_] == '"') {
    const std::size_t start = ++pos_;
    while (pos_ < n && text_[pos_] != '"' && !isLineEnd(text_[pos_])) {
      ++pos_;
    }
    field = text_.substr(start, pos_ - start);
    if (pos_ < n && text_[pos_] == '"') {
      ++pos_;
    }
  } else {
    const std::size_t start = pos_;
    while (pos_ < n && text_[pos_] != ',' && !isLineEnd(text_[pos_])) {
      ++pos_;
    }
    std::size_t end = pos_;
    while (end > start && isSpace(text_[end - 1])) {
      --end;
    }
    field = text_.substr(start, end - start);
  }
  endItem();
  return field;
}

double FieldCursor::number() {
  skipSpaces();
  double value = 0;
  if (const std::size_t length = scanNumber(text_.substr(pos_), value); length > 0) {
    pos_ += length;
    endItem();
    return value;
  }
  // Not a number: a quoted text is one item; otherwise the item ends at
  // the next space as well, since numbers may be separated by spaces alone
  // ("abc 0 0" holds three numbers: 0, 0 and 0).
  if (pos_ < text_.size() && text_[pos_] == '"') {
    fieldText();
    return 0;
  }
  while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_]) &&
         !isSpace(text_[pos_])) {
    ++pos_;
  }
  endItem();
  return 0;
}

std::string FieldCursor::text() { return std::string(fieldText()); }

std::vector<double> parseNumbers(std::string_view line, int count) {
  FieldCursor cursor(line);
  std::vector<double> values;
  for (int i = 0; i < count; ++i) {
    values.push_back(cursor.number());
  }
  return values;
}

}  // namespace kora
