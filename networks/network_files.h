#pragma once

// The files of a network: the network file (prefix + ".NW" + c1), its
// linkage files (".L" + c1 + c2), their distance files (".D" + c1 + c2) and
// distance-matrix files (".X" + c1 + c2), and the nodes weights file
// (".WN" + c). All are text files in the number form and print zones with
// CR LF line ends, read with the data-file rules.
//
// Every parser raises a numbered error at its `location` for a malformed
// file: error 62 when the file ends early, error 6 for a number that does
// not fit its 16-bit integer or single-precision real, error 9 for a
// negative count or a node number outside the tables the file itself sizes.
// No parser reserves more room than the bytes of the file could fill, so a
// hand-edited count never allocates beyond what the file holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "networks/network_locations.h"
#include "points/points_map_scale.h"
#include "shell/session.h"

namespace kora {

// The reverse record of a one-way link, and the threshold at and above
// which a matrix value means "no path that respects every direction".
inline constexpr float OneWayPenalty = 1000000;
// Pairs without a direct link while the matrix is built; nothing at or
// above it is ever settled.
inline constexpr float NoLinkDistance = 9000000;

// ---------------------------------------------------------------- network

struct NetworkNode {
  std::int16_t number = 0;  // the node number the record carries
  float x = 0;              // grid coordinates
  float y = 0;
  bool operator==(const NetworkNode&) const = default;
};

// The network file:
//   line 1        n, M   (records, highest node number; both N when written here)
//   lines 2..n+1  i, X(i), Y(i)
//   last line     scale factor, units name (copied from the coordinate file)
struct NetworkFile {
  std::int16_t highestNode = 0;     // M, the second header field
  std::vector<NetworkNode> nodes;   // the records in file order; n = size
  MapScale scale;

  // A network of nodes numbered 1..N in order, with M = N.
  static NetworkFile numbered(const std::vector<float>& x, const std::vector<float>& y,
                              MapScale scale);
  std::int16_t recordCount() const { return static_cast<std::int16_t>(nodes.size()); }
  bool operator==(const NetworkFile& o) const {
    return highestNode == o.highestNode && nodes == o.nodes &&
           scale.factor == o.scale.factor && scale.unit == o.scale.unit;
  }
};

// The node tables NX(0..M), NY(0..M): 0 where no record names a node, and
// each record placed by its node number (a later record for a number wins).
struct NodeTables {
  std::vector<float> x;  // size M + 1
  std::vector<float> y;
};
NodeTables placeNodes(const NetworkFile& net);

std::string networkFileText(const NetworkFile& net);

// What a reader does with M. The linkage, distance and matrix builds place
// nodes by number in tables of M + 1, so there a record whose node number
// lies outside 0..M is error 9. The map draws nodes by their position in
// the file and only prints their numbers, so it takes any node number; M
// is then read past and highestNode left 0.
enum class HighestNode { Checked, NotUsed };

NetworkFile parseNetworkFile(std::string_view bytes, int location,
                             HighestNode highest = HighestNode::Checked);
NetworkFile readNetworkFile(Session& s, const std::string& name,
                            int location = loc::ReadNetworkFile,
                            HighestNode highest = HighestNode::Checked);
void writeNetworkFile(Session& s, const std::string& name, const NetworkFile& net,
                      int location = loc::WriteNetworkFile);
// Only the first header number, the node count (negative is error 9).
std::int16_t parseNetworkNodeCount(std::string_view bytes, int location);
std::int16_t readNetworkNodeCount(Session& s, const std::string& name,
                                  int location = loc::ReadNetworkNodeCount);

// ---------------------------------------------------------------- linkage

// A link k from node a to node b. A direction code of 2 or more means the
// link is travelled both ways; 1 or less only from a to b.
struct LinkRecord {
  std::int16_t number = 0;
  std::int16_t start = 0;
  std::int16_t end = 0;
  std::int16_t direction = 2;
  bool twoWay() const { return direction >= 2; }
  bool operator==(const LinkRecord&) const = default;
};

// The linkage file:
//   line 1        L
//   lines 2..L+1  k, a, b, w
// The parser takes the L records the count names and leaves node numbers
// unchecked: each reader checks them against its own network.
std::string linkageFileText(const std::vector<LinkRecord>& links);
std::vector<LinkRecord> parseLinkageFile(std::string_view bytes, int location);
std::vector<LinkRecord> readLinkageFile(Session& s, const std::string& name,
                                        int location = loc::ReadLinkageFile);
void writeLinkageFile(Session& s, const std::string& name,
                      const std::vector<LinkRecord>& links,
                      int location = loc::WriteLinkageFile);

// ---------------------------------------------------------------- distance

struct DistanceRecord {
  std::int16_t from = 0;
  std::int16_t to = 0;
  float distance = 0;  // map units; OneWayPenalty for a one-way link's reverse
  bool operator==(const DistanceRecord&) const = default;
};

// The distance file:
//   line 1       E, Nmax   (directed records, highest node number)
//   E lines      from, to, d   (two per link, in linkage order)
//   last line    scale factor, units name (copied from the network file)
// E is twice the number of links and may exceed a 16-bit count; it is held
// as a 32-bit count.
struct DistanceFile {
  std::int16_t highestNode = 0;  // Nmax
  std::vector<DistanceRecord> records;
  MapScale scale;
  bool operator==(const DistanceFile& o) const {
    return highestNode == o.highestNode && records == o.records &&
           scale.factor == o.scale.factor && scale.unit == o.scale.unit;
  }
};

// The largest E a distance file may state: two records for each of the
// most links a 16-bit link count can number.
inline constexpr std::int32_t MaxDistanceRecords = 2 * 32767;

// One record line, as the distance file and its scratch file hold it.
void appendDistanceRecordLine(std::string& out, const DistanceRecord& r);
std::string distanceFileText(const DistanceFile& file);
// A record naming a node outside 1..Nmax is error 9; an E outside
// 0..MaxDistanceRecords, or not whole, error 9.
DistanceFile parseDistanceFile(std::string_view bytes, int location);
DistanceFile readDistanceFile(Session& s, const std::string& name,
                              int location = loc::ReadDistanceFile);
void writeDistanceFile(Session& s, const std::string& name, const DistanceFile& file,
                       int location = loc::WriteDistanceFile);

// ---------------------------------------------------------------- matrix

// The distance-matrix file:
//   line 1         Nmax
//   Nmax^2 lines   the shortest distance from s to t, for s = 1..Nmax and
//                  within each s for t = 1..Nmax (line 1 + (s-1)*Nmax + t)
struct DistanceMatrix {
  std::int16_t count = 0;     // Nmax
  std::vector<float> values;  // count * count, row s - 1 holds source s

  float at(int source, int target) const {
    return values[static_cast<std::size_t>(source - 1) * static_cast<std::size_t>(count) +
                  static_cast<std::size_t>(target - 1)];
  }
  bool operator==(const DistanceMatrix&) const = default;
};

// One matrix line: the number form of `v` and CR LF, written at `out`
// (room for NumberFormMaxSize + 2 characters); returns the end.
char* writeMatrixLine(char* out, float v);
std::string distanceMatrixFileText(const DistanceMatrix& m);
// A file too short to hold Nmax^2 values is error 62 before any table is
// made; a table the memory cannot hold is error 7.
DistanceMatrix parseDistanceMatrixFile(std::string_view bytes, int location);
DistanceMatrix readDistanceMatrixFile(Session& s, const std::string& name,
                                      int location = loc::ReadDistanceMatrixFile);
void writeDistanceMatrixFile(Session& s, const std::string& name, const DistanceMatrix& m,
                             int location = loc::WriteDistanceMatrixFile);

// ---------------------------------------------------------------- weights

// The nodes weights file: N lines i, W(i) and no count line (the count is
// the network's).
std::string nodesWeightsFileText(const std::vector<float>& weights);
// `count` pairs whose first number is dropped; a negative count is error 9.
std::vector<float> parseNodesWeightsFile(std::string_view bytes, int count, int location);
std::vector<float> readNodesWeightsFile(Session& s, const std::string& name, int count,
                                        int location = loc::ReadNodesWeightsFile);
void writeNodesWeightsFile(Session& s, const std::string& name,
                           const std::vector<float>& weights,
                           int location = loc::WriteNodesWeightsFile);

// The file names of a linkage: prefix + "." + kind + c1 + c2.
struct LinkageNames {
  std::string linkage;   // ".L" + c1 + c2
  std::string distance;  // ".D" + c1 + c2
  std::string matrix;    // ".X" + c1 + c2
};
LinkageNames linkageNames(const Session& s, char network, char linkage);

// The three files of a linkage are one set: they are replaced together
// (FileStore::commitSet, the set named by the network file), so that after
// any stop a reader finds all old files or all new ones. The readers of the
// linkage, distance and matrix files first finish what a stop left
// (settleLinkageFiles with the name being read; a name of another kind is
// left alone); a dialogue that lists the linkages of network c1 calls
// settleNetworkLinkages first. A failure raises its error at `location`.
void settleLinkageFiles(Session& s, const std::string& anyName, int location);
void settleNetworkLinkages(Session& s, char network, int location);
// The set's name (the network file) and its three names.
std::string linkageSetName(const Session& s, char network);

}  // namespace kora
