// The matrix reader parses runs of a file side by side; it must give the
// numbers and errors of the data-file reader taking the items one after
// another, whatever the pieces, the runs and the layout of the file.
#include "networks/matrix_reader.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "frontends/common/thread_workers.h"
#include "platform/machine.h"
#include "platform/numbered_error.h"
#include "shell/data_file.h"
#include "shell/errors.h"
#include "shell/number_form.h"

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

// The line reader against the number scanner: where it takes a line, the
// same double to the bit and the line's end; a line it leaves is one the
// general reading takes. Each line is read alone (the byte-wise path near
// the end of a run) and followed by more bytes (eight at a time).
struct LineRead {
  bool taken = false;
  std::uint64_t bits = 0;
  std::size_t length = 0;
};

LineRead readLine(const std::string& line, bool padded) {
  const std::string bytes = padded ? line + std::string(40, '7') : line;
  double v = 0;
  const char* end = readMatrixLine(bytes.data(), bytes.data() + bytes.size(), v);
  if (end == nullptr) {
    return {};
  }
  return {true, std::bit_cast<std::uint64_t>(v), static_cast<std::size_t>(end - bytes.data())};
}

// The number text of a line as taken, and what it must read as.
void expectAsScanned(const std::string& text, const std::string& line, bool mustTake) {
  double expected = 0;
  ASSERT_EQ(scanNumber(text, expected), text.size()) << text;
  for (const bool padded : {false, true}) {
    const LineRead r = readLine(line, padded);
    if (mustTake) {
      EXPECT_TRUE(r.taken) << text << (padded ? " padded" : "");
    }
    if (r.taken) {
      EXPECT_EQ(r.bits, std::bit_cast<std::uint64_t>(expected))
          << text << " read " << std::bit_cast<double>(r.bits) << " not " << expected;
      EXPECT_EQ(r.length, line.size()) << text;
    }
  }
}

TEST(MatrixReader, ALineOfOneNumberReadsAsTheNumberScannerReadsIt) {
  const char* const numbers[] = {
      "0", "-0", "+7", ".5", "-.25", "3.", "007", "12.5", "1E3", "2.5e-2", "1e+0",
      "1.234567890123457E-005", "6.25E-002", "9.999999999999999E+022",
      "9007199254740992", "9007199254740993", "9007199254740995",  // 2^53 and above
      "9999999999999999999", "1844674407370955161.5", ".0000000000000000001",
      "1E22", "1E23", "1E27", "1E28", "1E-22", "1E-23", "1E-27", "1E-28",
      "123456789012345678E-27", "1234567890123456789E27", "4.35E-27",
      "18446744073709551615", "0.00000000000000000001", "1E999", "-1E-999",
      "8.98846567431158E+307", "4.9E-324", "3.4028235677973366E+038", "1E00000000000000000002",
  };
  for (const char* n : numbers) {
    for (const std::string& line : {" " + std::string(n) + " \r\n", std::string(n) + "\n",
                                    "\t" + std::string(n) + "\t \r\n"}) {
      expectAsScanned(n, line, false);
    }
  }
  // Lines of another shape are left to the general reading.
  const std::string others[] = {"1 2\r\n", "1E\r\n",    "1e+\r\n",   "1\r\r\n",
                                "abc\r\n", "\r\n",      "   \n",     "1,\r\n",
                                "\"1\"\r\n", "1\r",       "1",         "-\r\n",
                                ".\r\n",   "1.2.3\r\n", "1\x1a\r\n", std::string("1\0\r\n", 4)};
  for (const std::string& line : others) {
    for (const bool padded : {false, true}) {
      EXPECT_FALSE(readLine(line, padded).taken) << line;
    }
  }
}

TEST(MatrixReader, EveryNumberFormWrittenReadsAsTheNumberScannerReadsIt) {
  std::mt19937_64 rng(2024);
  char buf[NumberFormMaxSize];
  for (int i = 0; i < 300000; ++i) {
    // Single-precision values of every magnitude, as the matrix holds
    // them, and doubles of short and long fractions.
    double v = 0;
    if (i % 3 == 0) {
      v = static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(rng())));
    } else if (i % 3 == 1) {
      v = static_cast<double>(static_cast<float>(rng() % 100000000) / 1024.0f);
    } else {
      v = std::bit_cast<double>(rng());
    }
    if (!std::isfinite(v)) {
      continue;
    }
    const std::string form(buf, writeNumberForm(buf, v));
    const std::string text = form.substr(form[0] == ' ' ? 1 : 0, form.size() - 1 -
                                                                    (form[0] == ' ' ? 1 : 0));
    // The forms of the values a matrix holds are all taken.
    const double a = std::fabs(v);
    expectAsScanned(text, form + "\r\n", a == 0 || (a > 1e-10 && a < 1e20));
    if (HasFailure()) {
      return;
    }
  }
  // Decimal texts of up to 19 digits and powers of ten around the edges
  // of the exact conversions.
  for (int i = 0; i < 300000; ++i) {
    std::string digits = std::to_string(rng() % 10000000000000000000ULL);
    digits.resize(1 + rng() % digits.size());
    const std::size_t point = rng() % (digits.size() + 1);
    std::string text = digits.substr(0, point) + "." + digits.substr(point);
    if (text.back() == '.' && rng() % 2 == 0) {
      text.pop_back();
    }
    text += "E" + std::to_string(static_cast<int>(rng() % 70) - 35);
    expectAsScanned(text, " " + text + " \r\n", false);
    if (HasFailure()) {
      return;
    }
  }
}

TEST(MatrixReader, AFileReadInPiecesOnTheWorkersAsItsBytesWould) {
  namespace fs = std::filesystem;
  std::string base = (fs::temp_directory_path() / "kora-matrix-XXXXXX").string();
  ASSERT_NE(::mkdtemp(base.data()), nullptr);
  const fs::path dir = base;
  ThreadWorkers workers(4);
  // A matrix of 1200 nodes (some 25 MB, two pieces and more), then the
  // same with a byte-order mark, a Ctrl-Z in the second piece, and a bad
  // value near its end.
  std::string matrix = " 1200 \r\n";
  for (int i = 0; i < 1200 * 1200; ++i) {
    matrix += " " + std::to_string(static_cast<float>(i % 977) / 7.0f) + " \r\n";
  }
  ASSERT_EQ(oneByOne(matrix, {}).error, 0);
  std::string withCtrlZ = matrix;
  withCtrlZ[withCtrlZ.size() * 3 / 4] = '\x1a';
  std::string withBad = matrix;
  withBad.replace(withBad.size() - 40, 4, "9E99");
  const struct {
    const char* what;
    std::string bytes;
    std::size_t readLimit;
  } cases[] = {
      {"as written", matrix, static_cast<std::size_t>(-1)},
      {"byte-order mark", "\xEF\xBB\xBF" + matrix, static_cast<std::size_t>(-1)},
      {"Ctrl-Z", withCtrlZ, static_cast<std::size_t>(-1)},
      {"bad value", withBad, static_cast<std::size_t>(-1)},
      {"cut short while read", matrix, matrix.size() - 100},
  };
  for (const auto& c : cases) {
    std::ofstream(dir / "NET.X11", std::ios::binary) << c.bytes;
    for (Workers* w : {static_cast<Workers*>(nullptr), static_cast<Workers*>(&workers)}) {
      Machine machine;
      machine.files.mapDrive('A', dir);
      FileStore::Faults faults;
      faults.readLimit = c.readLimit;
      machine.files.injectFaults(faults);
      machine.workers = w;
      Session s(machine);
      std::string bytes = c.bytes.substr(0, std::min(c.readLimit, c.bytes.size()));
      if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.erase(0, 3);
      }
      for (const MatrixWanted wanted :
           {MatrixWanted{}, MatrixWanted{MatrixWanted::Kind::Row, 1100}}) {
        Outcome o;
        try {
          o.m = scanDistanceMatrixFile(s, "A:NET.X11", 1, wanted);
        } catch (const NumberedError& e) {
          o.error = e.number;
        }
        EXPECT_EQ(o, oneByOne(bytes, wanted)) << c.what << (w ? " workers" : "");
      }
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kora
