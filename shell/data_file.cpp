/*
 * Writes and reads the items of data files. The writer appends to one string and remembers where
 * the current line begins, which gives the column for padding to print zones. The reader moves a
 * cursor over its own bytes, and each read first passes startItem, which turns a missing item into
 * a numbered error.
 */
#include "shell/data_file.h"

#include <cmath>

#include "shell/errors.h"
#include "shell/number_form.h"
#include "shell/rounding.h"

namespace kora {

namespace {

inline constexpr std::size_t PrintZoneWidth = 14;

// Whether a text read back as an unquoted item would come back different:
// the reader cuts it at a comma or line end, drops the spaces around it and
// takes a leading quote as the start of a quoted text.
bool needsQuotes(std::string_view t) {
  if (t.empty()) {
    return false;
  }
  auto space = [](char c) { return c == ' ' || c == '\t'; };
  return t.find_first_of(",\r\n") != std::string_view::npos || t.front() == '"' ||
         space(t.front()) || space(t.back());
}

}  // namespace

void DataFileWriter::toNextZone() {
  const std::size_t column = out_.size() - lineStart_;
  if (column > 0) {
    // Rounds the column up to a multiple of 14: after 15 characters the next item starts at offset
    // 28, while after exactly 14 nothing is added.
    const std::size_t zoneStart =
        (column + PrintZoneWidth - 1) / PrintZoneWidth * PrintZoneWidth;
    out_.append(zoneStart - column, ' ');
  }
}

void DataFileWriter::number(double v) {
  toNextZone();
  appendNumber(v);
}

void DataFileWriter::text(std::string_view t) {
  toNextZone();
  if (needsQuotes(t)) {
    appendQuoted(t);
  } else {
    out_.append(t);
  }
}

void DataFileWriter::appendNumber(double v) {
  char buf[NumberFormMaxSize];
  out_.append(buf, writeNumberForm(buf, v));
}

void DataFileWriter::append(std::string_view bytes) {
  out_.append(bytes);
  if (const auto end = bytes.find_last_of("\r\n"); end != std::string_view::npos) {
    // The offset just past the last line end: with 10 bytes held, appending "ab\rcd" gives 15 - 5
    // + 2 + 1 = 13, so the column is then 2.
    lineStart_ = out_.size() - bytes.size() + end + 1;
  }
}

// Line ends in the text become spaces, so lineStart_ stays right without an update.
void DataFileWriter::appendQuoted(std::string_view t) {
  out_.push_back('"');
  for (char c : t) {
    out_.push_back(c == '"' ? '\'' : (c == '\r' || c == '\n') ? ' ' : c);
  }
  out_.push_back('"');
}

void DataFileWriter::endLine() {
  out_.append("\r\n");
  lineStart_ = out_.size();
}

// cursor_ views bytes_, so bytes_ must stay declared before it to be initialised first. With no
// Ctrl-Z, find gives npos and the view covers all the bytes.
DataFileReader::DataFileReader(std::string bytes, int location)
    : bytes_(std::move(bytes)),
      cursor_(std::string_view(bytes_).substr(0, bytes_.find('\x1a'))),
      location_(location) {}

void DataFileReader::startItem() {
  cursor_.skipSpaces();
  if (cursor_.atEnd()) {
    raiseError(err::InputPastEnd, location_);
  }
}

double DataFileReader::readNumber() {
  startItem();
  const double v = cursor_.number();
  if (std::isinf(v)) {
    raiseError(err::Overflow, location_);
  }
  return v;
}

float DataFileReader::readReal() { return toReal(readNumber(), location_); }

std::int16_t DataFileReader::readInteger() {
  return roundToInt16(readNumber(), location_);
}

std::string DataFileReader::readText() {
  startItem();
  return cursor_.text();
}

}  // namespace kora
