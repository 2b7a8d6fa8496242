/*
 * Converts variable tables to and from the bytes of the *.VAR file, and reads the region count
 * from the *.REG file. Reading and writing each join a byte conversion, which needs no session, to
 * a file operation that does. The table keeps its values by variable but the file holds them by
 * region, so both directions swap the order.
 */
#include "variables/variable_file.h"

#include <utility>
#include <vector>

#include "shell/data_file.h"
#include "shell/errors.h"
#include "shell/file_naming.h"

namespace kora {

std::string variableFileBytes(const VariableTable& t) {
  DataFileWriter w;
  w.appendNumber(t.variableCount());
  w.append(",");
  w.appendNumber(t.regionCount);
  w.endLine();
  for (const std::string& name : t.names) {
    w.appendQuoted(name);
    w.endLine();
  }
  const int nv = t.variableCount();
  // Two variables and two regions give v(1,1),v(2,1) CR v(1,2),v(2,2).
  for (int r = 1; r <= t.regionCount; ++r) {
    for (int v = 1; v <= nv; ++v) {
      if (v > 1) {
        w.append(",");
      }
      w.appendNumber(t.value(v, r));
    }
    if (r < t.regionCount) {
      w.append("\r");
    }
  }
  return w.take();
}

VariableTable parseVariableFile(std::string bytes, int location) {
  DataFileReader in(std::move(bytes), location);
  const std::int16_t nv = in.readInteger();
  const std::int16_t nr = in.readInteger();
  // No variables at all is a valid file; no regions is not.
  if (nv < 0 || nr < 1) {
    raiseError(err::SubscriptOutOfRange, location);
  }
  VariableTable t;
  t.regionCount = nr;
  for (int v = 0; v < nv; ++v) {
    t.names.push_back(in.readText());
  }
  // The file holds the values region by region. They are collected as read,
  // so a file whose counts promise more than it holds ends in error 62
  // before the table is sized for them.
  std::vector<float> byRegion;
  const std::size_t perRegion = static_cast<std::size_t>(nv);
  const std::size_t count = perRegion * static_cast<std::size_t>(nr);
  for (std::size_t i = 0; i < count; ++i) {
    byRegion.push_back(in.readReal());
  }
  t.values.assign(perRegion, std::vector<float>(static_cast<std::size_t>(nr)));
  for (std::size_t i = 0; i < count; ++i) {
    // With two variables, item 3 goes to variable index 1, region index 1. With none, count is 0
    // and the division by zero is never reached.
    t.values[i % perRegion][i / perRegion] = byRegion[i];
  }
  return t;
}

VariableTable readVariableFile(Session& s) {
  // Opening and parsing carry separate locations, so an error tells which of them failed.
  return parseVariableFile(
      readDataFile(s, dataFileName(s, "VAR"), location::OpenVariableFile),
      location::ReadVariableFile);
}

void writeVariableFile(Session& s, const VariableTable& t) {
  writeDataFile(s, dataFileName(s, "VAR"), variableFileBytes(t),
                location::WriteVariableFile);
}

std::int16_t readRegionCount(Session& s) {
  DataFileReader in(readDataFile(s, dataFileName(s, "REG"), location::OpenRegionFile),
                    location::ReadRegionFile);
  return in.readInteger();
}

}  // namespace kora
