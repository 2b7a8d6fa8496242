/*
 * Turns a map's placement into report text and reads it back. One shared block of placement lines
 * serves both the short placement text and the full import report, which adds the source and a
 * table of regions. Reading splits each line at its first colon, keeps the keys it knows and stops
 * at the region count, so the table is not parsed. A missing report, a failed read and an
 * unreadable number come back as an empty optional, not as an error.
 */
#include "interchange/import_report.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/numbered_error.h"

namespace kora {

namespace {

// Seventeen significant digits identify a double exactly, so offsets and unit read back by strtod
// are the very numbers that were written.
std::string exact(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

std::string fixed(double v, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

// One line without its line end, a key and its value split at the first ':'.
bool keyed(std::string_view line, std::string& key, std::string& value) {
  // Only the first colon splits: "crs: EPSG:4326" gives the key "crs" and the value "EPSG:4326".
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  key.clear();
  for (char c : line.substr(0, colon)) {
    key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  std::string_view v = line.substr(colon + 1);
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  value = std::string(v);
  return true;
}

// Whitespace-separated reals; false when one cannot be read or their count
// is not `count`.
bool reals(const std::string& text, std::size_t count, double* out) {
  const char* p = text.c_str();
  for (std::size_t k = 0; k < count; ++k) {
    char* end = nullptr;
    out[k] = std::strtod(p, &end);
    // strtod leaves `end` at `p` when it finds no number. With a count of 2, "5" fails here and "5
    // 6 7" fails at the end, where the 7 is left over.
    if (end == p) return false;
    p = end;
  }
  while (*p == ' ' || *p == '\t') ++p;
  return *p == '\0';
}

}  // namespace

namespace {

std::string placementLines(const ImportProjection& placement) {
  std::string t = "crs: " + (placement.crs.empty() ? std::string("none") : placement.crs) + "\r\n";
  t += "projection: " +
       (placement.projection.empty() ? std::string("none") : placement.projection) +
       "\r\n";
  t += "offset: " + exact(placement.offsetX) + " " + exact(placement.offsetY) + "\r\n";
  t += "unit: " + exact(placement.unit) + "\r\n";
  t += "scale: " + placement.scaleUnit + "\r\n";
  return t;
}

}  // namespace

std::string placementText(const ImportProjection& placement) {
  return "KORA map placement\r\n" + placementLines(placement);
}

std::string importReportText(const std::string& source, const ImportProjection& placement,
                             const std::vector<ImportRegionLine>& regions) {
  std::string t = "KORA import report\r\n";
  t += "source: " + source + "\r\n";
  t += placementLines(placement);
  t += "regions: " + std::to_string(regions.size()) + "\r\n";
  t += "region name source_area kept_area change_% parts_dropped holes_kept\r\n";
  for (const ImportRegionLine& r : regions) {
    std::string name;
    // A quote inside a name is doubled, since the name itself stands between quotes.
    for (char c : r.name) name += c == '"' ? std::string("\"\"") : std::string(1, c);
    // 200 in the source and 190 kept give (190 - 200) / 200 * 100 = -5.00. A source area of 0
    // gives 0 instead of a division by zero.
    const double change =
        r.sourceArea > 0 ? (r.keptArea - r.sourceArea) / r.sourceArea * 100 : 0;
    t += std::to_string(r.region) + " \"" + name + "\" " + fixed(r.sourceArea, 4) + " " +
         fixed(r.keptArea, 4) + " " + fixed(change, 2) + " " +
         std::to_string(r.partsDropped) + " " + std::to_string(r.holesKept) + "\r\n";
  }
  return t;
}

std::optional<ImportProjection> parseImportProjection(std::string_view text) {
  ImportProjection p;
  bool sawProjection = false;
  std::string key, value;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) {
      text.remove_prefix(1);
    }
    if (!keyed(line, key, value)) continue;
    if (key == "crs") {
      p.crs = value == "none" ? std::string() : value;
    } else if (key == "projection") {
      p.projection = value == "none" ? std::string() : value;
      sawProjection = true;
    } else if (key == "offset") {
      double v[2];
      if (!reals(value, 2, v)) return std::nullopt;
      p.offsetX = v[0];
      p.offsetY = v[1];
    } else if (key == "unit") {
      // Written as a negated comparison so that NaN, which strtod accepts as "nan", is refused
      // along with zero and negative units.
      if (!reals(value, 1, &p.unit) || !(p.unit > 0)) return std::nullopt;
    } else if (key == "scale") {
      if (!value.empty()) p.scaleUnit = value;
    } else if (key == "regions") {
      break;  // the per-region table follows
    }
  }
  // "projection: none" counts as seen and gives an empty string; only a text with no such line is
  // turned away.
  if (!sawProjection) return std::nullopt;
  return p;
}

std::optional<ImportProjection> readImportProjection(const FileStore& files,
                                                     const std::string& stem) {
  try {
    const std::string name = stem + ".IMP";
    if (!files.exists(name)) return std::nullopt;
    return parseImportProjection(files.readAll(name));
  } catch (const NumberedError&) {
    return std::nullopt;
  }
}

}  // namespace kora
