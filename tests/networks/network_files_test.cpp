// The network, linkage, distance, distance-matrix and nodes weights files:
// their exact bytes, and what hand-edited files do.
#include "networks/network_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/numbered_error.h"
#include "tests/points/points_test_support.h"

namespace kora::test {
namespace {

// Runs f and turns its outcome into a number: the number of the NumberedError it threw, or 0 when
// it returned normally. An exception of another type is not caught here and fails the test.
int errorRaised(const std::function<void()>& f) {
  try {
    f();
  } catch (const NumberedError& e) {
    return e.number;
  }
  return 0;
}

// The gap after a one-digit value: " 3 " takes three columns, and eleven spaces bring the next
// value to column 14, counting from 0.
const std::string Pad11(11, ' ');

TEST(NetworkFile, HeaderHoldsTheCountTwiceThenNodesThenTheTrailer) {
  // The two lists are the x and the y values; nodes take the numbers 1, 2, 3 by position, so node
  // 3 lies at (3, 4.5).
  const NetworkFile net =
      NetworkFile::numbered({0, 3, 3}, {0, 0, 4.5f}, MapScale{2.5f, "Kilometres"});
  // Both header fields are 3 because numbering from 1 without gaps makes the highest node equal
  // the record count. In the trailer " 2.5 " takes five columns, so nine spaces, not eleven, bring
  // the unit to column 14.
  EXPECT_EQ(networkFileText(net),
            " 3 " + Pad11 + " 3 \r\n" +                           //
                " 1 " + Pad11 + " 0 " + Pad11 + " 0 \r\n" +       //
                " 2 " + Pad11 + " 3 " + Pad11 + " 0 \r\n" +       //
                " 3 " + Pad11 + " 3 " + Pad11 + " 4.5 \r\n" +     //
                " 2.5 " + std::string(9, ' ') + "Kilometres\r\n");
  EXPECT_EQ(parseNetworkFile(networkFileText(net), 1), net);
}

TEST(NetworkFile, PlacesNodesByTheNumbersTheyCarry) {
  // Records out of order, a gap (node 2) and a repeated number (the later
  // record wins); the tables are sized by the second header field.
  const NetworkFile net =
      parseNetworkFile("3,4\r\n4 1 1\r\n1 5 6\r\n4 7 8\r\n1 km\r\n", 1);
  EXPECT_EQ(net.highestNode, 4);
  // The count is of records, not of distinct nodes: node 4 is counted twice.
  EXPECT_EQ(net.recordCount(), 3);
  const NodeTables t = placeNodes(net);
  // Tables run from index 0 to the highest node, 4, and index 0 belongs to no node. Nodes 2 and 3
  // have no record and stay 0; node 4 holds 7, 8 from its second record, not 1, 1.
  EXPECT_EQ(t.x, (std::vector<float>{0, 5, 0, 0, 7}));
  EXPECT_EQ(t.y, (std::vector<float>{0, 6, 0, 0, 8}));
  EXPECT_EQ(net.scale.unit, "km");
}

TEST(NetworkFile, MalformedFilesRaiseNumberedErrors) {
  // In these cases 62 means the data ran out, 9 a negative count or a node outside the tables, and
  // 6 a number too large for its type.
  const struct {
    const char* bytes;
    int error;
  } cases[] = {
      {"", 62},
      {"2,2\r\n1 0 0\r\n", 62},                  // a node record missing
      {"1,1\r\n1 0 0\r\n", 62},                  // no trailer
      {"-1,1\r\n1 km\r\n", 9},                   // negative count
      {"1,-1\r\n1 0 0\r\n1 km\r\n", 9},          // negative highest node
      {"1,2\r\n3 0 0\r\n1 km\r\n", 9},           // node number beyond M
      {"1,2\r\n-1 0 0\r\n1 km\r\n", 9},
      {"40000,2\r\n", 6},                        // beyond a 16-bit count
      {"1,1\r\n1 1E39 0\r\n1 km\r\n", 6},        // beyond single precision
      {"30000,30000\r\n1 0 0\r\n", 62},          // a large count, a short file
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorRaised([&] { parseNetworkFile(c.bytes, 1); }), c.error) << c.bytes;
  }
  // The node count needs the header alone: no records or trailer follow here. A negative count
  // gives 9 even though the rest of the header is absent.
  EXPECT_EQ(parseNetworkNodeCount("7 7\r\n", 1), 7);
  EXPECT_EQ(errorRaised([] { parseNetworkNodeCount("-3", 1); }), 9);
}

TEST(LinkageFile, CountLineThenOneLinePerLink) {
  // The fourth field decides the direction: -1 marks link 2 as one-way, while 2 and 7 below both
  // count as two-way.
  const std::vector<LinkRecord> links{{1, 1, 2, 2}, {2, 2, 3, -1}};
  // A minus sign takes the place of the leading space, so "-1 " is as wide as " 2 " and the
  // columns stay aligned.
  EXPECT_EQ(linkageFileText(links), " 2 \r\n 1 " + Pad11 + " 1 " + Pad11 + " 2 " + Pad11 +
                                        " 2 \r\n 2 " + Pad11 + " 2 " + Pad11 + " 3 " +
                                        Pad11 + "-1 \r\n");
  EXPECT_EQ(parseLinkageFile(linkageFileText(links), 1), links);
  EXPECT_EQ(linkageFileText({}), " 0 \r\n");
  EXPECT_TRUE(parseLinkageFile(" 0 \r\n", 1).empty());
  EXPECT_FALSE(links[1].twoWay());
  EXPECT_TRUE((LinkRecord{1, 1, 2, 7}).twoWay());
  // These inputs need only fail somehow; the exact numbers for a negative count and for missing
  // records are checked after the loop.
  for (const auto* bad : {"", "2\r\n1 1 2 2\r\n", "-1\r\n", "1\r\n1 1 2"}) {
    EXPECT_NE(errorRaised([&] { parseLinkageFile(bad, 1); }), 0) << bad;
  }
  EXPECT_EQ(errorRaised([] { parseLinkageFile("-1", 1); }), 9);
  EXPECT_EQ(errorRaised([] { parseLinkageFile("3\r\n1 1 2 2\r\n", 1); }), 62);
}

TEST(DistanceFile, HeaderRecordsAndTrailer) {
  DistanceFile file;
  // Header field two is set by hand, while the first, 4, comes from the number of records.
  file.highestNode = 3;
  // Each record is from, to, distance. Nodes 1 and 2 are 3 apart both ways; 2 to 3 costs 4, but
  // the way back carries the penalty, written as 1000000.
  file.records = {{1, 2, 3}, {2, 1, 3}, {2, 3, 4}, {3, 2, OneWayPenalty}};
  file.scale = {1, "km"};
  EXPECT_EQ(distanceFileText(file), " 4 " + Pad11 + " 3 \r\n" +                  //
                                        " 1 " + Pad11 + " 2 " + Pad11 + " 3 \r\n" +  //
                                        " 2 " + Pad11 + " 1 " + Pad11 + " 3 \r\n" +  //
                                        " 2 " + Pad11 + " 3 " + Pad11 + " 4 \r\n" +  //
                                        " 3 " + Pad11 + " 2 " + Pad11 + " 1000000 \r\n" +
                                        " 1 " + Pad11 + "km\r\n");
  EXPECT_EQ(parseDistanceFile(distanceFileText(file), 1), file);
  // A linkage of no links: the header 0, 0 and the trailer.
  EXPECT_EQ(distanceFileText(DistanceFile{0, {}, {1, "km"}}),
            " 0 " + Pad11 + " 0 \r\n 1 " + Pad11 + "km\r\n");
}

TEST(DistanceFile, MalformedFilesRaiseNumberedErrors) {
  // Count limits differ from the network file's: 60000 records are accepted as a count and fail
  // only for lack of data (62), while 70000 is refused with 9.
  const struct {
    const char* bytes;
    int error;
  } cases[] = {
      {"", 62},
      {"2,2\r\n1 2 3\r\n1 km\r\n", 9},         // the trailer read as a record: node "km" is 0
      {"2,2\r\n1 2 3\r\n2 1 3\r\n", 62},       // no trailer
      {"-2,2\r\n1 km\r\n", 9},
      {"1.5,2\r\n1 2 3\r\n1 km\r\n", 9},        // a count must be whole
      {"70000,2\r\n1 2 3\r\n", 9},              // more than a link count allows
      {"1,2\r\n1 3 3\r\n1 km\r\n", 9},          // a node beyond Nmax
      {"1,2\r\n0 2 3\r\n1 km\r\n", 9},
      {"1,2\r\n1 2 1E40\r\n1 km\r\n", 6},
      {"60000,30000\r\n1 2 3\r\n", 62},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorRaised([&] { parseDistanceFile(c.bytes, 1); }), c.error) << c.bytes;
  }
}

TEST(DistanceMatrixFile, CountLineThenOneValuePerLine) {
  const DistanceMatrix m{2, {0, 3.7f, OneWayPenalty + 3, 0}};
  // Single-precision values are written with the digits of their double value, so 3.7f becomes
  // 3.700000047683716 and reads back to the same float.
  EXPECT_EQ(distanceMatrixFileText(m),
            " 2 \r\n 0 \r\n 3.700000047683716 \r\n 1000003 \r\n 0 \r\n");
  EXPECT_EQ(parseDistanceMatrixFile(distanceMatrixFileText(m), 1), m);
  // Values are stored row by row and nodes count from 1: at(2, 1) is element (2-1)*2 + (1-1) = 2
  // of the list.
  EXPECT_EQ(m.at(2, 1), 1000003.0f);
  EXPECT_EQ(distanceMatrixFileText(DistanceMatrix{}), " 0 \r\n");
}

TEST(DistanceMatrixFile, ShortOrMalformedFilesRaiseNumberedErrors) {
  // A count of n calls for n*n values, so the second case, with count 2, needs four and has three.
  const struct {
    const char* bytes;
    int error;
  } cases[] = {
      {"", 62},
      {"2\r\n0\r\n1\r\n1\r\n", 62},
      {"-1\r\n", 9},
      // 32767^2 values cannot be in a file of a few bytes: refused before
      // any table is made.
      {"32767\r\n0\r\n", 62},
      {"1\r\n1E39\r\n", 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorRaised([&] { parseDistanceMatrixFile(c.bytes, 1); }), c.error) << c.bytes;
  }
}

TEST(NodesWeightsFile, OneLinePerNodeAndNoCountLine) {
  const std::vector<float> w{10, 2.5f, 0, -1, 7};
  const std::string text = nodesWeightsFileText(w);
  EXPECT_EQ(text, " 1 " + Pad11 + " 10 \r\n 2 " + Pad11 + " 2.5 \r\n 3 " + Pad11 +
                      " 0 \r\n 4 " + Pad11 + "-1 \r\n 5 " + Pad11 + " 7 \r\n");
  // With no count in the file, the caller must supply it. The same five lines asked for six nodes
  // run out of data (62), and a count of -1 gives 9.
  EXPECT_EQ(parseNodesWeightsFile(text, 5, 1), w);
  EXPECT_EQ(errorRaised([&] { parseNodesWeightsFile(text, 6, 1); }), 62);
  EXPECT_EQ(errorRaised([&] { parseNodesWeightsFile(text, -1, 1); }), 9);
  EXPECT_EQ(errorRaised([] { parseNodesWeightsFile("1 1E39\r\n", 1, 1); }), 6);
}

TEST(NetworkFiles, WrittenAndReadThroughTheDataFileNames) {
  Harness h(bareHarness());
  Session& s = h.session();
  s.state.dataFilePrefix = "A:DEMO";
  const NetworkFile net = NetworkFile::numbered({1, 2}, {3, 4}, MapScale{1, "km"});
  writeNetworkFile(s, "A:DEMO.NW1", net);
  EXPECT_EQ(readNetworkFile(s, "A:DEMO.NW1"), net);
  EXPECT_EQ(readNetworkNodeCount(s, "A:DEMO.NW1"), 2);
  const std::vector<LinkRecord> links{{1, 1, 2, 1}};
  // The three names share the data file prefix and end in the two characters passed, differing
  // only in the letter after the dot: L, D or X.
  const LinkageNames names = linkageNames(s, '1', 'A');
  EXPECT_EQ(names.linkage, "A:DEMO.L1A");
  EXPECT_EQ(names.distance, "A:DEMO.D1A");
  EXPECT_EQ(names.matrix, "A:DEMO.X1A");
  writeLinkageFile(s, names.linkage, links);
  EXPECT_EQ(readLinkageFile(s, names.linkage), links);
  const DistanceFile distances{2, {{1, 2, 2.5f}, {2, 1, OneWayPenalty}}, {1, "km"}};
  writeDistanceFile(s, names.distance, distances);
  EXPECT_EQ(readDistanceFile(s, names.distance), distances);
  const DistanceMatrix m{2, {0, 2.5f, OneWayPenalty, 0}};
  writeDistanceMatrixFile(s, names.matrix, m);
  EXPECT_EQ(readDistanceMatrixFile(s, names.matrix), m);
  writeNodesWeightsFile(s, "A:DEMO.WN1", {5, 6});
  EXPECT_EQ(readNodesWeightsFile(s, "A:DEMO.WN1", 2), (std::vector<float>{5, 6}));
  // A missing file is error 53 at the reader's location.
  try {
    readDistanceMatrixFile(s, "A:DEMO.X99");
    // FAIL returns from the test without throwing, so the handler below sees only what the reader
    // raised.
    FAIL() << "no error";
  } catch (const NumberedError& e) {
    EXPECT_EQ(e.number, 53);
    EXPECT_EQ(e.location, loc::ReadDistanceMatrixFile);
  }
}

}  // namespace
}  // namespace kora::test
