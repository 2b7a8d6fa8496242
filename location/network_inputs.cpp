/*
 * Reads distance matrices, nodes weights and link distances into plain structures, taking the
 * values strictly in file order through a DataFileReader. The caller's location number goes along
 * with each read for error reports.
 */
#include "location/network_inputs.h"

#include "shell/data_file.h"
#include "shell/errors.h"
#include "shell/file_naming.h"

namespace kora {

// Minimal readers of the three formats, for these dialogues only.

namespace {

int readCount(DataFileReader& in, int location) {
  const int n = in.readInteger();
  // The counts size vectors after a cast to an unsigned type, where a negative number would become
  // an enormous length.
  if (n < 0) {
    raiseError(err::SubscriptOutOfRange, location);
  }
  return n;
}

}  // namespace

DistanceMatrix loadDistanceMatrix(Session& s, const std::string& name, int location) {
  DataFileReader in(readDataFile(s, name, location), location);
  DistanceMatrix m;
  m.nodes = readCount(in, location);
  const auto n = static_cast<std::size_t>(m.nodes);
  m.dm.resize(n * n);
  for (float& v : m.dm) {
    v = in.readReal();
  }
  return m;
}

std::vector<float> loadNodesWeights(Session& s, const std::string& name, int count,
                                    int location) {
  DataFileReader in(readDataFile(s, name, location), location);
  std::vector<float> w(static_cast<std::size_t>(count));
  for (float& v : w) {
    // The number in front of each weight is read only to step over it; weights go to nodes by
    // their position in the file.
    in.readNumber();
    v = in.readReal();
  }
  return w;
}

LinkDistances loadLinkDistances(Session& s, const std::string& name, int location) {
  DataFileReader in(readDataFile(s, name, location), location);
  LinkDistances d;
  // The record count comes before the node count, so these two reads must keep their order.
  const int records = readCount(in, location);
  d.nodes = readCount(in, location);
  d.records.resize(static_cast<std::size_t>(records));
  for (LinkDistances::Record& r : d.records) {
    r.from = in.readInteger();
    r.to = in.readInteger();
    r.distance = in.readReal();
  }
  d.scale = in.readReal();
  d.units = in.readText();
  return d;
}

}  // namespace kora
