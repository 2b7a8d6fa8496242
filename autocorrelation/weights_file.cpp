/*
 * Turns neighbour lists into the bytes of a weights file and back, and into GAL text. Both writers
 * walk the regions from 1 upwards, and the parser relies on that order. It checks each value as it
 * is read, before using it as a size or storing it, and returns lists only once the last region
 * has passed.
 */
#include "autocorrelation/weights_file.h"

#include <algorithm>

#include "autocorrelation/autocorrelation_locations.h"
#include "platform/numbered_error.h"
#include "shell/data_file.h"

namespace kora {

std::string weightsFileBytes(const NeighbourLists& lists) {
  DataFileWriter w;
  w.number(lists.count());
  w.number(lists.mostNeighbours());
  w.endLine();
  for (int r = 1; r <= lists.count(); ++r) {
    w.number(r);
    w.endLine();
    w.number(static_cast<double>(lists.of(r).size()));
    w.endLine();
    for (int j : lists.of(r)) {
      w.number(j);
      w.endLine();
    }
  }
  return w.take();
}

NeighbourLists parseWeightsFile(std::string bytes, const std::string& name) {
  DataFileReader in(std::move(bytes), loc::ReadWeightsFile);
  // Both are declared outside the try block; the handler names the place reached from `where`, so
  // a file ending within region 3 is reported "at region 3".
  int r = 0;
  std::string where = "its header";
  try {
    const int regions = in.readInteger();
    const int most = in.readInteger();
    // Comes before the resize, where a negative count would turn into a huge unsigned size.
    if (regions < 1) {
      throw SpatialInputError(name + " holds no regions.");
    }
    NeighbourLists out;
    out.lists.resize(static_cast<std::size_t>(regions));
    for (r = 1; r <= regions; ++r) {
      where = "region " + std::to_string(r);
      const int number = in.readInteger();
      if (number != r) {
        throw SpatialInputError(name + ": region " + std::to_string(r) +
                                " is numbered " + std::to_string(number) + ".");
      }
      const int n = in.readInteger();
      // With no self-links or repeats, a region among 5 can have at most 4 neighbours, whatever
      // the header allows.
      if (n < 0 || n > most || n >= regions) {
        throw SpatialInputError(name + ": region " + std::to_string(r) + " has " +
                                std::to_string(n) + " neighbours, beyond the file's limit.");
      }
      auto& l = out.lists[static_cast<std::size_t>(r - 1)];
      for (int k = 0; k < n; ++k) {
        const int j = in.readInteger();
        if (j < 1 || j > regions) {
          throw SpatialInputError(name + ": region " + std::to_string(r) + " names region " +
                                  std::to_string(j) + ", not on the map.");
        }
        if (j == r) {
          throw SpatialInputError(name + ": region " + std::to_string(r) +
                                  " is named its own neighbour.");
        }
        l.push_back(j);
      }
      // Sorting puts equal numbers side by side for adjacent_find, and leaves the lists ascending
      // whatever the file's order.
      std::sort(l.begin(), l.end());
      if (std::adjacent_find(l.begin(), l.end()) != l.end()) {
        throw SpatialInputError(name + ": region " + std::to_string(r) +
                                " names a neighbour twice.");
      }
    }
    return out;
  } catch (const NumberedError&) {
    throw SpatialInputError(name + " is incomplete or unreadable at " + where + ".");
  }
}

std::string galText(const NeighbourLists& lists) {
  std::string out = "0 " + std::to_string(lists.count()) + "\n";
  for (int r = 1; r <= lists.count(); ++r) {
    out += std::to_string(r) + " " + std::to_string(lists.of(r).size()) + "\n";
    std::string line;
    for (int j : lists.of(r)) {
      line += (line.empty() ? "" : " ") + std::to_string(j);
    }
    // A region without neighbours still gets its second line, left empty, keeping two lines per
    // region.
    out += line + "\n";
  }
  return out;
}

}  // namespace kora
