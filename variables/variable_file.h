#pragma once

#include <cstdint>
#include <string>

#include "shell/session.h"
#include "variables/variable_table.h"

namespace kora {

// The variable file of a map, dataFilePrefix + ".VAR":
//
//   NV "," NR                  CR LF   (numbers in the number form)
//   "name 1"                   CR LF   one quoted name a line
//   ...
//   "name NV"                  CR LF
//   v(1,1) "," ... "," v(NV,1) CR      the values region by region,
//   ...                                a single CR (no LF) between regions
//   v(1,NR) "," ... "," v(NV,NR)       and no line end after the last
//
// Readers take the items in that order whatever separates them (commas,
// spaces, CR, LF in any mix), so hand-made files with one number a line or
// everything on one line read the same; names may then be unquoted.

// Reads dataFilePrefix + ".VAR". A missing file raises error 53, a file that
// ends before every value is read error 62, a count beyond 16 bits or a value
// beyond the single-precision range error 6, a count of variables below 0 or
// of regions below 1 error 9.
VariableTable readVariableFile(Session& s);
// Replaces dataFilePrefix + ".VAR" with the table, without a question. The
// old file stays as it was when writing fails.
void writeVariableFile(Session& s, const VariableTable& t);

// The two halves of the above without the file: the bytes of a table, and
// the table held in some bytes (errors raised at `location`).
std::string variableFileBytes(const VariableTable& t);
VariableTable parseVariableFile(std::string bytes, int location);

// The region count of the map: the first number of dataFilePrefix + ".REG",
// rounded. A missing file raises error 53, an empty one error 62.
std::int16_t readRegionCount(Session& s);

// Where the errors of these operations are raised.
namespace location {
inline constexpr int OpenVariableFile = 3101;
inline constexpr int ReadVariableFile = 3102;
inline constexpr int WriteVariableFile = 3103;
inline constexpr int OpenRegionFile = 3104;
inline constexpr int ReadRegionFile = 3105;
}  // namespace location

}  // namespace kora
