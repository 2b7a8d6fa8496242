// The matrix reader parses runs of a file side by side; it must give the
// numbers and errors of the data-file reader taking the items one after
// another, whatever the pieces, the runs and the layout of the file.
#include "networks/matrix_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "frontends/common/thread_workers.h"
#include "platform/numbered_error.h"
#include "shell/data_file.h"
#include "shell/errors.h"

namespace kora {
namespace {

// The items one after another.
struct Outcome {
  int error = 0;
  DistanceMatrix m;
  bool operator==(const Outcome&) const = default;
};

Outcome oneByOne(const std::string& bytes, MatrixWanted wanted) {
  Outcome o;
  try {
    DataFileReader in{bytes, 1};
    const std::int16_t n = in.readInteger();
    if (n < 0) {
      raiseError(err::SubscriptOutOfRange, 1);
    }
    const auto nn = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    if (nn > bytes.size() / 2 + 1) {
      raiseError(err::InputPastEnd, 1);
    }
    o.m.count = n;
    std::size_t keepFrom = 0, keepTo = nn, read = nn;
    if (wanted.kind == MatrixWanted::Kind::CountOnly) {
      keepTo = read = 0;
    } else if (wanted.kind == MatrixWanted::Kind::Row) {
      if (wanted.row < 1 || wanted.row > n) {
        raiseError(err::SubscriptOutOfRange, 1);
      }
      keepFrom = static_cast<std::size_t>(wanted.row - 1) * static_cast<std::size_t>(n);
      keepTo = read = keepFrom + static_cast<std::size_t>(n);
    }
    for (std::size_t i = 0; i < read; ++i) {
      const float v = in.readReal();
      if (i >= keepFrom && i < keepTo) {
        o.m.values.push_back(v);
      }
    }
  } catch (const NumberedError& e) {
    o = {};
    o.error = e.number;
  }
  return o;
}

Outcome scanned(const std::string& bytes, MatrixWanted wanted, std::size_t piece,
                std::size_t runBytes, Workers* workers) {
  Outcome o;
  try {
    MatrixScanner scanner(1, workers, wanted);
    scanner.setRunBytes(runBytes);
    std::size_t at = 0;
    do {
      if (!scanner.take(std::string_view(bytes).substr(at, piece), bytes.size())) {
        break;
      }
      at += piece;
    } while (at < bytes.size());
    o.m = scanner.finish();
  } catch (const NumberedError& e) {
    o = {};
    o.error = e.number;
  }
  return o;
}

// Every way of cutting the file gives what one-by-one reading gives.
void expectSameEverywhere(const std::string& bytes, MatrixWanted wanted, Workers& workers,
                          const std::string& what) {
  const Outcome expected = oneByOne(bytes, wanted);
  for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{64},
                                  bytes.size() + 1}) {
    for (const std::size_t run : {std::size_t{1}, std::size_t{9}, std::size_t{1} << 20}) {
      for (Workers* w : {static_cast<Workers*>(nullptr), &workers}) {
        EXPECT_EQ(scanned(bytes, wanted, piece, run, w), expected)
            << what << " piece " << piece << " run " << run << (w ? " workers" : "");
      }
    }
  }
}

TEST(MatrixReader, GivesTheNumbersAndErrorsOfReadingOneItemAfterAnother) {
  ThreadWorkers workers(3);
  const char* const cases[] = {
      " 2 \r\n 0 \r\n 3 \r\n 3 \r\n 0 \r\n",          // as written
      " 2 \r\n 0 \r\n 3 \r\n 3 \r\n 0 ",               // no last line end
      "2\n0\n3\n3\n0\n",                               // LF alone
      "2\r0\r3\r3\r0\r",                               // CR alone
      "2\r\n0,3\r\n3 0\r\n",                           // several values a line
      "2,0,3,3,0",                                     // one line
      "2\r\n0\r\n\r\n3\r\n0\r\n",                      // an empty line reads 0
      "2\r\n0\r\nabc\r\n\"x,y\"\r\n7\r\n",             // texts read as 0
      "2\r\n0\r\n3\r\n3\r\n0\r\n99\r\n1E999\r\n",       // more than needed, even bad
      "2\r\n0\r\n3\x1a\r\n3\r\n0\r\n",                 // data ends at Ctrl-Z: 62
      "2\r\n0\r\n3\r\n",                               // too short: 62
      "3\r\n1\r\n",                                    // cannot hold 9 values: 62
      "2\r\n0\r\n1E39\r\n3\r\n0\r\n",                  // beyond the 32-bit reals: 6
      "2\r\n0\r\n1E999\r\n3\r\n0\r\n",                 // beyond a double: 6
      "-1\r\n",                                        // negative count: 9
      "40000\r\n",                                     // count beyond 16 bits: 6
      "",                                              // no count: 62
      "   \r\n",                                       // an empty field is count 0
      "0\r\n",
      "1\r\n   -0 \r\n",
      "2\r\n  1.5e+2,-.25  \r\n  +7 \r\n 3 \r\n",
  };
  for (const char* bytes : cases) {
    expectSameEverywhere(bytes, {}, workers, bytes);
    expectSameEverywhere(bytes, {MatrixWanted::Kind::Row, 2}, workers, bytes);
    expectSameEverywhere(bytes, {MatrixWanted::Kind::CountOnly}, workers, bytes);
  }
}

TEST(MatrixReader, GeneratedFilesOfMixedLayoutAndDamage) {
  ThreadWorkers workers(4);
  std::mt19937 rng(7);
  const char* const separators[] = {"\r\n", "\r\n", "\r\n", "\n", "\r", ",", " ", "  \r\n"};
  for (int trial = 0; trial < 150; ++trial) {
    const int n = static_cast<int>(rng() % 12);
    std::string bytes = " " + std::to_string(n) + " \r\n";
    for (int i = 0; i < n * n; ++i) {
      bytes += " " + std::to_string(static_cast<float>(rng() % 100000) / 64.0f) + " ";
      bytes += trial % 3 == 0 ? separators[rng() % 8] : "\r\n";
    }
    // Some files are damaged: a byte changed, or the file cut short.
    if (trial % 4 == 1 && !bytes.empty()) {
      bytes[rng() % bytes.size()] = "x,\r\n\x1a" "9E"[rng() % 8];
    } else if (trial % 4 == 2) {
      bytes.resize(rng() % (bytes.size() + 1));
    } else if (trial % 4 == 3 && n > 0) {
      bytes.insert(rng() % bytes.size(), "\r\n7E38\r\n");
    }
    expectSameEverywhere(bytes, {}, workers, "trial " + std::to_string(trial));
    if (n > 0) {
      expectSameEverywhere(bytes, {MatrixWanted::Kind::Row, 1 + static_cast<int>(rng() % n)},
                           workers, "row, trial " + std::to_string(trial));
    }
  }
}

}  // namespace
}  // namespace kora
