/*
 * Converts the .REG region file between its text and a RegionTable and checks it on the way. Both
 * whole-file readers go through parseRegionFile, which judges the numbers by themselves, and then
 * findRegionFault, which holds them against the map; they differ in whether a fault raises an
 * error or becomes a message and an empty result. checkRegionFileText walks the same layout on its
 * own and answers with a verdict instead of an error.
 */
#include "geobase/region_file.h"

#include "geobase/locations.h"
#include "shell/data_file.h"
#include "shell/errors.h"
#include "shell/file_naming.h"
#include "shell/number_form.h"
#include "shell/screen_ops.h"

namespace kora {

RegionTable parseRegionFile(std::string_view bytes, int location) {
  DataFileReader in{std::string(bytes), location};
  RegionTable table;
  const std::int16_t r = in.readInteger();
  table.maxPoints = in.readInteger();
  // Both header numbers are tested before use: a negative r cast to size_t would ask reserve for
  // an enormous table.
  if (r < 0 || table.maxPoints < 0) {
    raiseError(err::SubscriptOutOfRange, location);
  }
  table.points.reserve(static_cast<std::size_t>(r));
  for (int k = 1; k <= r; ++k) {
    in.readInteger();  // the region number: the k-th record is region k
    const std::int16_t n = in.readInteger();
    // n sizes a vector in the same way, so it is tested first; zero passes and gives an empty
    // region.
    if (n < 0) {
      raiseError(err::SubscriptOutOfRange, location);
    }
    std::vector<std::int16_t> points(static_cast<std::size_t>(n));
    for (auto& p : points) {
      p = in.readInteger();
    }
    table.points.push_back(std::move(points));
  }
  return table;
}

// Point numbers are tested before the count, so a region with both faults is reported for its
// point. On a map of 56 points, a 57 in region 3 gives {3, 57, false}.
std::optional<RegionFault> findRegionFault(const RegionTable& table, int pointCount) {
  for (int r = 1; r <= table.count(); ++r) {
    const auto& points = table.region(r);
    for (std::int16_t p : points) {
      if (p < 1 || p > pointCount) {
        return RegionFault{r, p, false};
      }
    }
    if (static_cast<int>(points.size()) > table.maxPoints) {
      return RegionFault{r, 0, true};
    }
  }
  return std::nullopt;
}

std::string regionFaultMessage(const RegionFault& fault) {
  if (fault.overMaxPoints) {
    return "*.REG file: region" + numberText(fault.region) +
           " has more points than its header says.";
  }
  return "*.REG file: region" + numberText(fault.region) + " names point" +
         numberText(fault.point) + ", not on the map.";
}

RegionTable readRegionFile(Session& s, int pointCount, int location) {
  RegionTable table =
      parseRegionFile(readDataFile(s, dataFileName(s, "REG"), location), location);
  if (findRegionFault(table, pointCount)) {
    raiseError(err::SubscriptOutOfRange, location);
  }
  return table;
}

std::optional<RegionTable> readRegionFileOrReport(Session& s, int pointCount,
                                                  int location) {
  RegionTable table =
      parseRegionFile(readDataFile(s, dataFileName(s, "REG"), location), location);
  if (auto fault = findRegionFault(table, pointCount)) {
    promptKey(s, regionFaultMessage(*fault) + "  Press any key.");
    return std::nullopt;
  }
  return table;
}

std::int16_t readRegionCount(Session& s, int location) {
  // Only the first number is parsed, so a file broken further down still gives its count here.
  DataFileReader in{readDataFile(s, dataFileName(s, "REG"), location), location};
  const std::int16_t r = in.readInteger();
  if (r < 0) {
    raiseError(err::SubscriptOutOfRange, location);
  }
  return r;
}

std::string regionFileText(const RegionTable& table) {
  DataFileWriter out;
  out.number(table.count());
  // Written as it stands, not worked out from the regions: if it is smaller than the longest
  // region, findRegionFault rejects the file when it is read back.
  out.number(table.maxPoints);
  out.endLine();
  for (int r = 1; r <= table.count(); ++r) {
    out.number(r);
    out.endLine();
    out.number(static_cast<double>(table.region(r).size()));
    out.endLine();
    for (std::int16_t p : table.region(r)) {
      out.number(p);
      out.endLine();
    }
  }
  return out.take();
}

std::string regionCentreFileText(const std::vector<CentrePoint>& centres) {
  DataFileWriter out;
  for (const CentrePoint& c : centres) {
    out.number(c.x);
    out.number(c.y);
    out.endLine();
  }
  return out.take();
}

RegionFileCheckResult checkRegionFileText(std::string_view bytes) {
  RegionFileCheckResult result;
  // Set before each stage of reading, so that when the reader raises an error the handler already
  // holds the message for the stage that failed.
  std::string fault = "The *.REG file header is incomplete.";
  try {
    DataFileReader in{std::string(bytes), loc::CheckRegionFile};
    const std::int16_t r = in.readInteger();
    const std::int16_t m = in.readInteger();
    if (r < 0 || m < 0) {
      result.fault = fault;
      return result;
    }
    for (int k = 1; k <= r; ++k) {
      fault = "Region Number or Number of Points incomplete in region:  " + numberText(k);
      const std::int16_t number = in.readInteger();
      const std::int16_t n = in.readInteger();
      // Stricter than parseRegionFile, which ignores the stored number: here a second record
      // numbered 3 breaks the file.
      if (number != k || n < 0) {
        result.fault = fault;
        return result;
      }
      fault = "Number of points insufficient in region:  " + numberText(k);
      for (int j = 0; j < n; ++j) {
        in.readInteger();
      }
    }
    result.intact = true;
    result.regions = r;
  } catch (const NumberedError&) {
    result.fault = fault;
  }
  return result;
}

}  // namespace kora
