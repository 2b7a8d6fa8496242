// The distance file and the distance matrix built from a linkage: the
// documented cases, and the fast build against the node-by-node reference
// on many generated networks.
#include "networks/distance_matrix_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "frontends/common/thread_workers.h"
#include "platform/numbered_error.h"
#include "networks/distance_file_build.h"
#include "tests/networks/distance_matrix_reference.h"

namespace kora::test {
namespace {

struct Built {
  MatrixBuildResult result;
  std::string bytes;
  int pieces = 0;
  int lastProgress = 0;
  std::vector<int> sources;  // every progress report in order
};

Built fastMatrix(const DistanceFile& file, Workers* workers = nullptr,
                 std::size_t pieceBytes = std::size_t{8} << 20) {
  Built b;
  MatrixSink sink;
  sink.write = [&](std::span<const std::string_view> pieces) {
    for (const std::string_view p : pieces) {
      b.bytes += p;
    }
    ++b.pieces;
  };
  sink.progress = [&](int source) {
    b.lastProgress = source;
    b.sources.push_back(source);
  };
  sink.pieceBytes = pieceBytes;
  b.result = buildDistanceMatrix(file, workers, sink);
  return b;
}

NetworkFile network(std::vector<float> x, std::vector<float> y, float scale = 1) {
  return NetworkFile::numbered(x, y, MapScale{scale, "km"});
}

std::string matrixText(int n, std::vector<float> values) {
  return distanceMatrixFileText(DistanceMatrix{static_cast<std::int16_t>(n), std::move(values)});
}

// Nodes 1, 2, 3 on a line: 1-2 is 3 long, 2-3 is 4 long.
const NetworkFile Line = network({0, 3, 7}, {0, 0, 0});

TEST(DistanceFileBuild, TwoRecordsPerLinkWithTheReverseOfOneWayLinksAtThePenalty) {
  const DistanceFile twoWay = buildDistanceFile(Line, {{1, 1, 2, 2}, {2, 2, 3, 2}});
  EXPECT_EQ(twoWay.highestNode, 3);
  EXPECT_EQ(twoWay.records,
            (std::vector<DistanceRecord>{{1, 2, 3}, {2, 1, 3}, {2, 3, 4}, {3, 2, 4}}));
  EXPECT_EQ(twoWay.scale.unit, "km");
  // Direction codes 1, 0 and negative are one-way; 2 and more two-way.
  for (const int w : {1, 0, -5}) {
    const DistanceFile oneWay =
        buildDistanceFile(Line, {{1, 1, 2, 3}, {2, 2, 3, static_cast<std::int16_t>(w)}});
    EXPECT_EQ(oneWay.records[3], (DistanceRecord{3, 2, OneWayPenalty})) << w;
    EXPECT_EQ(oneWay.records[1], (DistanceRecord{2, 1, 3})) << w;
  }
  // Lengths are in map units: the grid lengths times the scale factor.
  const DistanceFile scaled = buildDistanceFile(network({0, 3, 7}, {0, 4, 4}, 1000), {{1, 1, 2, 2}});
  EXPECT_EQ(scaled.records[0].distance, 5000.0f);
  // Equal coordinates make a link of length 0; no links, Nmax 0.
  EXPECT_EQ(buildDistanceFile(network({2, 2}, {5, 5}), {{1, 1, 2, 2}}).records[0].distance, 0.0f);
  const DistanceFile none = buildDistanceFile(Line, {});
  EXPECT_EQ(none.highestNode, 0);
  EXPECT_TRUE(none.records.empty());
}

TEST(DistanceFileBuild, ImpossibleLinksAndOverflowRaiseNumberedErrors) {
  const auto error = [](const NetworkFile& net, std::vector<LinkRecord> links) {
    try {
      buildDistanceFile(net, links);
    } catch (const NumberedError& e) {
      return e.number;
    }
    return 0;
  };
  EXPECT_EQ(error(Line, {{1, 1, 4, 2}}), 9);
  EXPECT_EQ(error(Line, {{1, -1, 2, 2}}), 9);
  EXPECT_EQ(error(network({0, 3e38f}, {0, 0}, 10), {{1, 1, 2, 2}}), 6);
  EXPECT_EQ(error(network({-3e38f, 3e38f}, {0, 0}), {{1, 1, 2, 2}}), 6);
}

TEST(DistanceMatrixBuild, DocumentedCases) {
  const float P = OneWayPenalty;
  const struct {
    const char* what;
    NetworkFile net;
    std::vector<LinkRecord> links;
    bool connected;
    bool warning;
    std::vector<float> values;  // when connected
  } cases[] = {
      {"two-way line", Line, {{1, 1, 2, 2}, {2, 2, 3, 2}}, true, false,
       {0, 3, 7, 3, 0, 4, 7, 4, 0}},
      {"2-3 one-way", Line, {{1, 1, 2, 2}, {2, 2, 3, 1}}, true, true,
       {0, 3, 7, 3, 0, 4, P + 3, P, 0}},
      {"1-2 and 3-4 only", network({0, 1, 2, 3}, {0, 0, 0, 0}), {{1, 1, 2, 2}, {2, 3, 4, 2}},
       false, false, {}},
      {"node 3 named by no link", network({0, 1, 2, 3}, {0, 0, 0, 0}),
       {{1, 1, 2, 2}, {2, 2, 4, 2}}, false, false, {}},
      {"the later record of a pair wins", Line, {{1, 1, 2, 2}, {2, 2, 1, 1}}, true, true,
       {0, P, 3, 0}},
      {"equal coordinates", network({5, 5}, {1, 1}), {{1, 1, 2, 2}}, true, false, {0, 0, 0, 0}},
      {"no links", Line, {}, true, false, {}},
  };
  for (const auto& c : cases) {
    const DistanceFile file = buildDistanceFile(c.net, c.links);
    const Built fast = fastMatrix(file);
    const ReferenceMatrix ref = referenceMatrix(file);
    EXPECT_EQ(fast.result.connected, c.connected) << c.what;
    EXPECT_EQ(ref.connected, c.connected) << c.what;
    if (c.connected) {
      EXPECT_EQ(fast.result.directionalGaps, c.warning) << c.what;
      EXPECT_EQ(ref.warning, c.warning) << c.what;
      EXPECT_EQ(fast.bytes, matrixText(file.highestNode, c.values)) << c.what;
      EXPECT_EQ(ref.bytes, fast.bytes) << c.what;
    }
  }
}

TEST(DistanceMatrixBuild, OneWayLineChargesThePenaltyPerLinkTravelledBackwards) {
  // 1 -> 2 -> ... -> k, each link one-way and 1 long: from node j back to
  // node i costs (j - i) penalties (the reverse records hold the penalty
  // alone). Eight are reached (8000000 < 9000000);
  // a ninth is never settled and the network counts as not connected.
  for (const int k : {9, 10}) {
    std::vector<float> x;
    std::vector<LinkRecord> links;
    for (int i = 1; i <= k; ++i) {
      x.push_back(static_cast<float>(i));
      if (i < k) {
        links.push_back({static_cast<std::int16_t>(i), static_cast<std::int16_t>(i),
                         static_cast<std::int16_t>(i + 1), 1});
      }
    }
    const DistanceFile file = buildDistanceFile(network(x, std::vector<float>(x.size())), links);
    const Built fast = fastMatrix(file);
    EXPECT_EQ(fast.result.connected, k == 9) << k;
    EXPECT_EQ(referenceMatrix(file).connected, k == 9) << k;
    if (k == 9) {
      EXPECT_TRUE(fast.result.directionalGaps);
      EXPECT_NE(fast.bytes.find(" 8000000 \r\n"), std::string::npos);  // from 9 to 1
    }
  }
}

// Networks of every kind the linkage dialogue can make: coordinates on a
// coarse grid (equal coordinates, equal paths) or with fractions (sums of
// 32-bit reals that differ in the last bit between paths), duplicate and
// self links, one-way links either way, direction codes from -1 to 3,
// pieces that are joined or not, and long one-way chains.
struct NetworkCase {
  NetworkFile net;
  std::vector<LinkRecord> links;
};

NetworkCase generate(std::mt19937& rng) {
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int n = pick(1, 40);
  const bool coarse = pick(0, 1) == 0;
  const float scales[] = {1, 0.1f, 1000, 3.7f};
  std::vector<float> x;
  std::vector<float> y;
  for (int i = 0; i < n; ++i) {
    if (coarse) {
      x.push_back(static_cast<float>(pick(0, 4)));
      y.push_back(static_cast<float>(pick(0, 4)));
    } else {
      x.push_back(static_cast<float>(pick(0, 100000)) / 997.0f);
      y.push_back(static_cast<float>(pick(0, 100000)) / 113.0f);
    }
  }
  NetworkCase c{network(x, y, scales[pick(0, 3)]), {}};
  const auto add = [&](int a, int b, int w) {
    c.links.push_back({static_cast<std::int16_t>(c.links.size() + 1), static_cast<std::int16_t>(a),
                       static_cast<std::int16_t>(b), static_cast<std::int16_t>(w)});
  };
  const int oneWayShare = pick(0, 3);  // quarters of the links made one-way
  const auto direction = [&] { return pick(0, 3) < oneWayShare ? pick(-1, 1) : pick(2, 3); };
  // A spanning chain or tree in most cases, so that most networks are
  // connected and their matrices compared.
  if (pick(0, 4) != 0) {
    for (int i = 2; i <= n; ++i) {
      const int j = pick(1, i - 1);
      if (pick(0, 1) == 0) {
        add(j, i, direction());
      } else {
        add(i, j, direction());
      }
    }
  }
  const int extra = pick(0, 2 * n);
  for (int k = 0; k < extra; ++k) {
    add(pick(1, n), pick(1, n), direction());
  }
  std::shuffle(c.links.begin(), c.links.end(), rng);
  for (std::size_t k = 0; k < c.links.size(); ++k) {
    c.links[k].number = static_cast<std::int16_t>(k + 1);
  }
  return c;
}

TEST(DistanceMatrixBuild, SameBytesAsTheReferenceOnGeneratedNetworks) {
  std::mt19937 rng(20261223);
  ThreadWorkers workers(3);
  int connected = 0;
  int warned = 0;
  for (int round = 0; round < 600; ++round) {
    const NetworkCase c = generate(rng);
    // Through the file, as the dialogue reads it back.
    const DistanceFile file = parseDistanceFile(distanceFileText(buildDistanceFile(c.net, c.links)), 1);
    const ReferenceMatrix ref = referenceMatrix(file);
    // Alone, and on three workers with pieces of a few rows.
    const Built alone = fastMatrix(file);
    const Built shared = fastMatrix(file, &workers, 700);
    ASSERT_EQ(alone.result.connected, ref.connected) << "round " << round;
    ASSERT_EQ(shared.result.connected, ref.connected) << "round " << round;
    if (!ref.connected) {
      continue;
    }
    ++connected;
    warned += ref.warning ? 1 : 0;
    ASSERT_EQ(alone.result.directionalGaps, ref.warning) << "round " << round;
    ASSERT_EQ(shared.result.directionalGaps, ref.warning) << "round " << round;
    ASSERT_EQ(alone.bytes, ref.bytes) << "round " << round;
    ASSERT_EQ(shared.bytes, ref.bytes) << "round " << round;
    EXPECT_EQ(shared.lastProgress, file.highestNode);
  }
  // The generator must give every outcome, or the comparison is vacuous.
  EXPECT_GT(connected, 200);
  EXPECT_GT(warned, 50);
  EXPECT_GT(connected - warned, 50);
}

TEST(DistanceMatrixBuild, LargeNetworksInPiecesInOrder) {
  // A grid of 30 x 30 nodes with unit links: a matrix of 810000 values
  // written in many pieces by the workers, row after row.
  const int side = 30;
  std::vector<float> x;
  std::vector<float> y;
  std::vector<LinkRecord> links;
  const auto node = [&](int r, int col) { return static_cast<std::int16_t>(r * side + col + 1); };
  for (int r = 0; r < side; ++r) {
    for (int col = 0; col < side; ++col) {
      x.push_back(static_cast<float>(col));
      y.push_back(static_cast<float>(r));
      if (col + 1 < side) {
        links.push_back({0, node(r, col), node(r, col + 1), 2});
      }
      if (r + 1 < side) {
        links.push_back({0, node(r, col), node(r + 1, col), 2});
      }
    }
  }
  const DistanceFile file = buildDistanceFile(network(x, y), links);
  ThreadWorkers workers(4);
  const Built shared = fastMatrix(file, &workers, 1 << 16);
  EXPECT_GT(shared.pieces, 20);
  // Progress names each source as its row is taken, in order, so the
  // screen shows the node the build is at and not only piece ends.
  std::vector<int> each(shared.sources.begin(), shared.sources.end());
  each.erase(std::unique(each.begin(), each.end()), each.end());
  ASSERT_EQ(each.size(), static_cast<std::size_t>(side * side));
  for (int s = 1; s <= side * side; ++s) {
    ASSERT_EQ(each[static_cast<std::size_t>(s - 1)], s);
  }
  const DistanceMatrix m = parseDistanceMatrixFile(shared.bytes, 1);
  ASSERT_EQ(m.count, side * side);
  for (int s = 1; s <= side * side; s += 37) {
    for (int t = 1; t <= side * side; t += 13) {
      const int rs = (s - 1) / side, cs = (s - 1) % side, rt = (t - 1) / side, ct = (t - 1) % side;
      ASSERT_EQ(m.at(s, t), static_cast<float>(std::abs(rs - rt) + std::abs(cs - ct)))
          << s << " " << t;
    }
  }
  EXPECT_EQ(fastMatrix(file).bytes, shared.bytes);
}

TEST(DistanceMatrixBuild, AFailedWriteStopsTheWorkers) {
  const DistanceFile file = buildDistanceFile(network({0, 1, 2}, {0, 0, 0}),
                                              {{1, 1, 2, 2}, {2, 2, 3, 2}});
  ThreadWorkers workers(2);
  MatrixSink sink;
  sink.write = [](std::span<const std::string_view>) { throw NumberedError{61, 4608}; };
  sink.pieceBytes = 1;
  try {
    buildDistanceMatrix(file, &workers, sink);
    FAIL() << "no error";
  } catch (const NumberedError& e) {
    EXPECT_EQ(e.number, 61);
  }
}

// Workers that cannot start a thread, as the system may refuse them.
class NoThreads : public Workers {
 public:
  int count() const override { return 4; }
  void run(const std::function<void(int)>&, const std::function<void()>&) override {
    throw std::bad_alloc();
  }
};

TEST(DistanceMatrixBuild, MemoryRunningOutIsErrorSeven) {
  const DistanceFile file = buildDistanceFile(Line, {{1, 1, 2, 2}, {2, 2, 3, 2}});
  NoThreads workers;
  MatrixSink sink;
  sink.write = [](std::span<const std::string_view>) {};
  try {
    buildDistanceMatrix(file, &workers, sink);
    FAIL() << "no error";
  } catch (const NumberedError& e) {
    EXPECT_EQ(e.number, 7);
    EXPECT_EQ(e.location, loc::BuildDistanceMatrix);
  }
}

}  // namespace
}  // namespace kora::test
