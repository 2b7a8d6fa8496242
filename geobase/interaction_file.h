#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kora {

// The lower triangle of an R x R interaction table, diagonal included, row
// by row: T(1,1); T(2,1), T(2,2); T(3,1), T(3,2), T(3,3) ... The diagonal
// is 1. Readers take R from the region file and treat the table as
// symmetric.
struct InteractionTable {
  std::vector<float> lower;  // R (R + 1) / 2 values in file order

  static std::size_t index(int i, int j) {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(i - 1) / 2 +
           static_cast<std::size_t>(j - 1);
  }
};

// The interaction file, prefix + ".IC" + one character: one value a line in
// the number form, CR LF, no count line.
std::string interactionFileText(const InteractionTable& table);

// Reads the R (R + 1) / 2 values of `regions` regions from a file's bytes.
// A file cut short raises error 62 at `location`; a value beyond the 32-bit
// reals error 6. A count below 1 reads nothing.
InteractionTable parseInteractionFile(std::string_view bytes, int regions, int location);

}  // namespace kora
