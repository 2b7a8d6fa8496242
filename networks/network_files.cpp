/*
 * Turns networks, linkages, distance lists, distance matrices and node weights into the text of
 * their data files and back. The text and parse functions work on bytes alone, and the read and
 * write functions that take a Session put file access around them. A parser takes its numbers in
 * the order the matching text function writes them, so a field added on one side must be added at
 * the same place on the other. Matrix parsing is handed to matrix_reader and the weights layout to
 * the points weights file. Linkage, distance and matrix reads settle the file's set before its
 * bytes are fetched.
 */
#include "networks/network_files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <new>

#include "networks/matrix_reader.h"
#include "platform/numbered_error.h"
#include "points/points_weights_file.h"
#include "shell/data_file.h"
#include "shell/errors.h"
#include "shell/file_naming.h"
#include "shell/number_form.h"

namespace kora {

namespace {

// Room for `count` records of `items` numbers each, as far as the bytes can
// hold them: every number takes at least one character and one separator.
template <typename T>
void reserveFor(std::vector<T>& v, std::size_t count, std::size_t items,
                std::size_t bytes) {
  // A count far above what the file can hold costs no memory: 30000 records of 3 numbers in a
  // 60-byte file reserve 60 / 6 + 1 = 11 places. The 1 added covers a last number with no
  // separator after it, as in the 5 bytes "1 2 3", where 5 / 6 alone gives 0.
  v.reserve(std::min(count, bytes / (2 * items) + 1));
}

std::int16_t readCount(DataFileReader& in, int location) {
  const std::int16_t n = in.readInteger();
  // Callers cast the count to std::size_t, where -1 would become a huge number, so a negative one
  // stops here. Zero passes and gives an empty list.
  if (n < 0) {
    raiseError(err::SubscriptOutOfRange, location);
  }
  return n;
}

// The trailer line: the scale factor, then the units text, which may be
// missing (an empty units name leaves nothing after the factor).
MapScale readTrailer(DataFileReader& in) {
  MapScale scale;
  scale.factor = in.readReal();
  if (!in.atEnd()) {
    scale.unit = in.readText();
  }
  return scale;
}

void writeTrailer(DataFileWriter& out, const MapScale& scale) {
  out.number(scale.factor);
  out.text(scale.unit);
  out.endLine();
}

}  // namespace

// ---------------------------------------------------------------- network

NetworkFile NetworkFile::numbered(const std::vector<float>& x, const std::vector<float>& y,
                                  MapScale scale) {
  NetworkFile net;
  net.scale = std::move(scale);
  // The longer of the two lists is cut to the shorter, so each node has both coordinates.
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    net.nodes.push_back({static_cast<std::int16_t>(i + 1), x[i], y[i]});
  }
  net.highestNode = static_cast<std::int16_t>(n);
  return net;
}

NodeTables placeNodes(const NetworkFile& net) {
  NodeTables t;
  // One place more than the highest number lets a node number serve as the index itself: a highest
  // node of 5 gives places 0 to 5. A negative highest node is taken as 0 and still gives one
  // place.
  const auto size = static_cast<std::size_t>(std::max<int>(net.highestNode, 0)) + 1;
  t.x.assign(size, 0.0f);
  t.y.assign(size, 0.0f);
  for (const NetworkNode& node : net.nodes) {
    // A node numbered outside the tables is passed over without an error. Numbers that no record
    // names keep 0, 0, and of two records with the same number the later one stands.
    if (node.number >= 0 && node.number <= net.highestNode) {
      t.x[static_cast<std::size_t>(node.number)] = node.x;
      t.y[static_cast<std::size_t>(node.number)] = node.y;
    }
  }
  return t;
}

std::string networkFileText(const NetworkFile& net) {
  DataFileWriter out;
  out.number(net.recordCount());
  out.number(net.highestNode);
  out.endLine();
  for (const NetworkNode& node : net.nodes) {
    out.number(node.number);
    out.number(node.x);
    out.number(node.y);
    out.endLine();
  }
  writeTrailer(out, net.scale);
  return out.take();
}

NetworkFile parseNetworkFile(std::string_view bytes, int location, HighestNode highest) {
  DataFileReader in{std::string(bytes), location};
  const std::int16_t n = readCount(in, location);
  NetworkFile net;
  if (highest == HighestNode::Checked) {
    net.highestNode = readCount(in, location);
  } else {
    // The number is read even though it is not kept, so that the reader stands at the first
    // record. The range check in the loop is left out in this case too.
    in.readNumber();
  }
  reserveFor(net.nodes, static_cast<std::size_t>(n), 3, bytes.size());
  for (int i = 0; i < n; ++i) {
    NetworkNode node;
    node.number = in.readInteger();
    // Node 0 is accepted here, while parseDistanceFile asks for numbers from 1 on.
    if (highest == HighestNode::Checked &&
        (node.number < 0 || node.number > net.highestNode)) {
      raiseError(err::SubscriptOutOfRange, location);
    }
    node.x = in.readReal();
    node.y = in.readReal();
    net.nodes.push_back(node);
  }
  net.scale = readTrailer(in);
  return net;
}

NetworkFile readNetworkFile(Session& s, const std::string& name, int location,
                            HighestNode highest) {
  return parseNetworkFile(readDataFile(s, name, location), location, highest);
}

void writeNetworkFile(Session& s, const std::string& name, const NetworkFile& net,
                      int location) {
  writeDataFile(s, name, networkFileText(net), location);
}

std::int16_t parseNetworkNodeCount(std::string_view bytes, int location) {
  // Only the first number is parsed, so a fault in the records further on raises nothing here.
  DataFileReader in{std::string(bytes), location};
  return readCount(in, location);
}

std::int16_t readNetworkNodeCount(Session& s, const std::string& name, int location) {
  return parseNetworkNodeCount(readDataFile(s, name, location), location);
}

// ---------------------------------------------------------------- linkage

std::string linkageFileText(const std::vector<LinkRecord>& links) {
  DataFileWriter out;
  out.number(static_cast<double>(links.size()));
  out.endLine();
  for (const LinkRecord& link : links) {
    out.number(link.number);
    out.number(link.start);
    out.number(link.end);
    out.number(link.direction);
    out.endLine();
  }
  return out.take();
}

std::vector<LinkRecord> parseLinkageFile(std::string_view bytes, int location) {
  DataFileReader in{std::string(bytes), location};
  const std::int16_t count = readCount(in, location);
  std::vector<LinkRecord> links;
  reserveFor(links, static_cast<std::size_t>(count), 4, bytes.size());
  // The layout carries no highest node number, so start and end are taken as they stand; a caller
  // that uses them as indices has to check them against its network.
  for (int k = 0; k < count; ++k) {
    LinkRecord link;
    link.number = in.readInteger();
    link.start = in.readInteger();
    link.end = in.readInteger();
    link.direction = in.readInteger();
    links.push_back(link);
  }
  return links;
}

std::vector<LinkRecord> readLinkageFile(Session& s, const std::string& name, int location) {
  settleLinkageFiles(s, name, location);
  return parseLinkageFile(readDataFile(s, name, location), location);
}

void writeLinkageFile(Session& s, const std::string& name,
                      const std::vector<LinkRecord>& links, int location) {
  writeDataFile(s, name, linkageFileText(links), location);
}

// ---------------------------------------------------------------- distance

void appendDistanceRecordLine(std::string& out, const DistanceRecord& r) {
  DataFileWriter line;
  line.number(r.from);
  line.number(r.to);
  line.number(r.distance);
  line.endLine();
  out += line.bytes();
}

std::string distanceFileText(const DistanceFile& file) {
  DataFileWriter out;
  out.number(static_cast<double>(file.records.size()));
  out.number(file.highestNode);
  out.endLine();
  // The heading leaves its writer as a plain string so that the records can go through
  // appendDistanceRecordLine, which keeps their form the same for a caller that adds lines one at
  // a time.
  std::string text = out.take();
  for (const DistanceRecord& r : file.records) {
    appendDistanceRecordLine(text, r);
  }
  DataFileWriter trailer;
  writeTrailer(trailer, file.scale);
  text += trailer.bytes();
  return text;
}

DistanceFile parseDistanceFile(std::string_view bytes, int location) {
  DataFileReader in{std::string(bytes), location};
  // The count is read as a double because pairs of nodes soon pass 32767, the limit of readCount:
  // 200 nodes can give 40000 records.
  const double e = in.readNumber();
  // The test is written as a negated whole so that a NaN, for which each comparison is false, is
  // refused as well. A fraction is refused and not rounded: for 2.5 the floor is 2.
  if (!(e >= 0 && e <= MaxDistanceRecords && e == std::floor(e))) {
    raiseError(err::SubscriptOutOfRange, location);
  }
  const auto count = static_cast<std::size_t>(e);
  DistanceFile file;
  file.highestNode = readCount(in, location);
  reserveFor(file.records, count, 3, bytes.size());
  for (std::size_t i = 0; i < count; ++i) {
    DistanceRecord r;
    r.from = in.readInteger();
    r.to = in.readInteger();
    // Both ends are checked before the distance is read, so a bad node number is reported ahead of
    // a fault in the same record's distance. With a highest node of 0, any record at all is
    // refused.
    if (r.from < 1 || r.from > file.highestNode || r.to < 1 || r.to > file.highestNode) {
      raiseError(err::SubscriptOutOfRange, location);
    }
    r.distance = in.readReal();
    file.records.push_back(r);
  }
  file.scale = readTrailer(in);
  return file;
}

DistanceFile readDistanceFile(Session& s, const std::string& name, int location) {
  settleLinkageFiles(s, name, location);
  return parseDistanceFile(readDataFile(s, name, location), location);
}

void writeDistanceFile(Session& s, const std::string& name, const DistanceFile& file,
                       int location) {
  writeDataFile(s, name, distanceFileText(file), location);
}

// ---------------------------------------------------------------- matrix

// The single-precision writer: the bytes of the value widened to double,
// written several times faster (a matrix file holds N^2 values).
char* writeMatrixLine(char* out, float v) {
  // The caller provides NumberFormMaxSize + 2 characters, the 2 being for the line end. No zero is
  // put after the line; the returned pointer alone tells where it stops.
  out = writeNumberForm(out, v);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

std::string distanceMatrixFileText(const DistanceMatrix& m) {
  std::string text(NumberFormMaxSize + 2, '\0');
  char* end = writeMatrixLine(text.data(), m.count);
  text.resize(static_cast<std::size_t>(end - text.data()));
  // One buffer serves all the values. Only the part up to `end` is copied, since a shorter line
  // leaves characters of a longer one behind it. One value a line is also what the runs in
  // matrix_reader assume, which spares them a second parse.
  std::string line(NumberFormMaxSize + 2, '\0');
  for (const float v : m.values) {
    end = writeMatrixLine(line.data(), v);
    text.append(line.data(), static_cast<std::size_t>(end - line.data()));
  }
  return text;
}

// The items are parsed in runs side by side (matrix_reader.h), with the
// numbers and errors of reading them one after another.
DistanceMatrix parseDistanceMatrixFile(std::string_view bytes, int location) {
  // With no workers given, the runs are parsed one after another on the calling thread.
  return scanDistanceMatrix(bytes, location, nullptr);
}

// The file is read in pieces: a matrix file is large.
DistanceMatrix readDistanceMatrixFile(Session& s, const std::string& name, int location) {
  // No settling is done here because scanDistanceMatrixFile does it before it maps the file.
  return scanDistanceMatrixFile(s, name, location);
}

void writeDistanceMatrixFile(Session& s, const std::string& name, const DistanceMatrix& m,
                             int location) {
  writeDataFile(s, name, distanceMatrixFileText(m), location);
}

// ---------------------------------------------------------------- weights

// The layout is that of the points weights file: i, W(i) a line.
std::string nodesWeightsFileText(const std::vector<float>& weights) {
  return pointsWeightsFileText(weights);
}

std::vector<float> parseNodesWeightsFile(std::string_view bytes, int count, int location) {
  if (count < 0) {
    raiseError(err::SubscriptOutOfRange, location);
  }
  return parsePointsWeightsFile(bytes, count, location);
}

std::vector<float> readNodesWeightsFile(Session& s, const std::string& name, int count,
                                        int location) {
  return parseNodesWeightsFile(readDataFile(s, name, location), count, location);
}

void writeNodesWeightsFile(Session& s, const std::string& name,
                           const std::vector<float>& weights, int location) {
  writeDataFile(s, name, nodesWeightsFileText(weights), location);
}

LinkageNames linkageNames(const Session& s, char network, char linkage) {
  const std::string tail{network, linkage};
  return {dataFileName(s, "L" + tail), dataFileName(s, "D" + tail),
          dataFileName(s, "X" + tail)};
}

std::string linkageSetName(const Session& s, char network) {
  return dataFileName(s, std::string("NW") + network);
}

void settleLinkageFiles(Session& s, const std::string& anyName, int location) {
  const std::size_t dot = anyName.rfind('.');
  // Only a name ending in a dot and exactly three characters can belong to a set: "MAP.LAB" has 7
  // characters with the dot at 3, and 7 - 3 = 4. Any other name is left alone without an error, so
  // readers may pass whatever name they have.
  if (dot == std::string::npos || anyName.size() - dot != 4) {
    return;
  }
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF. Only this letter is compared without regard to case; the rest of the name keeps its
  // own.
  const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(anyName[dot + 1])));
  if (kind != 'L' && kind != 'D' && kind != 'X') {
    return;
  }
  const std::string stem = anyName.substr(0, dot + 1);
  const std::string tail = anyName.substr(dot + 2);
  try {
    // Whichever file of the three is named, the same set results: "MAP.DAB" gives the stem "MAP."
    // and the tail "AB", hence the set "MAP.NWA" with "MAP.XAB", "MAP.DAB" and "MAP.LAB". The
    // length check above ensures that tail[0] exists.
    s.machine.files.settleSet(stem + "NW" + tail[0],
                              {stem + "X" + tail, stem + "D" + tail, stem + "L" + tail});
  } catch (const NumberedError& e) {
    // The number is kept and the error raised again with the caller's location.
    raiseError(e.number, location);
  }
}

void settleNetworkLinkages(Session& s, char network, int location) {
  try {
    // The set is given by its name alone, with no member files listed, as no linkage letter is
    // known here.
    s.machine.files.settleSet(linkageSetName(s, network), {});
  } catch (const NumberedError& e) {
    raiseError(e.number, location);
  }
}

}  // namespace kora
