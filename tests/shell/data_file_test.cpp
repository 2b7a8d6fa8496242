#include "shell/data_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "shell/errors.h"
#include "shell/number_form.h"

namespace kora {
namespace {

// Every number of `bytes` up to the end, as text ("62" marks the error).
std::string readAllNumbers(const std::string& bytes, int limit = 20) {
  DataFileReader r(bytes, 0);
  std::string got;
  for (int i = 0; i < limit; ++i) {
    try {
      std::string t = numberText(r.readNumber());
      got += (t[0] == ' ' ? t.substr(1) : t) + " ";
    } catch (const NumberedError& e) {
      return got + "err" + std::to_string(e.number);
    }
  }
  return got + "...";
}

TEST(DataFileReader, NumbersInAnyMixOfSeparators) {
  struct {
    std::string bytes;
    const char* read;
  } cases[] = {
      {"1\r\n2\r\n", "1 2 err62"},        // one line end after the last number is fine
      {"1\r\n2\r\n\r\n", "1 2 0 err62"},  // an empty line is one more number 0
      {"1\r\n2", "1 2 err62"},
      {"1\n2\n", "1 2 err62"},
      {"1\r2\r", "1 2 err62"},
      {"1\n\n2", "1 0 2 err62"},
      {"1,0,0\r\n2,10,0\r\n3,10,10\r\n", "1 0 0 2 10 0 3 10 10 err62"},
      {"1 0 0\r\n 2   10 0 \r\n", "1 0 0 2 10 0 err62"},
      {" 1 ,-2.5 \r 3 , 4 ", "1 -2.5 3 4 err62"},  // single CR between records
      {"1,,2", "1 0 2 err62"},
      {"1,2,\r\n", "1 2 0 err62"},  // a comma before the line end leaves an empty field
      {"1\t2", "1 2 err62"},
      {"abc 5\r\n7", "0 5 7 err62"},  // text that is no number reads as 0
      {"abc 0 0", "0 0 0 err62"},     // ...and ends at a space: three items
      {"12abc\r\n7", "12 0 7 err62"},
      {"\"5\",6", "0 6 err62"},
      {"1E3 -.5 +3", "1000 -.5 3 err62"},
      {"", "err62"},
      {"   ", "err62"},
      {"\r\n", "0 err62"},
      // Ctrl-Z ends the file wherever it stands.
      {"1\r\n2\r\n\x1a", "1 2 err62"},
      {"1\x1a"
       "2",
       "1 err62"},
      {"1\r\n\x1a\r\n", "1 err62"},
      {"1e999", "err6"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readAllNumbers(c.bytes), c.read) << c.bytes;
  }
}

TEST(DataFileReader, AtEndAfterTheLastLineEnd) {
  // A reader taking triples while the file is not at its end.
  auto triples = [](const std::string& bytes) {
    DataFileReader r(bytes, 0);
    int n = 0;
    while (!r.atEnd()) {
      r.readNumber();
      r.readNumber();
      r.readNumber();
      ++n;
    }
    return n;
  };
  EXPECT_EQ(triples("1,0,0\r\n2,10,0\r\n3,10,10\r\n"), 3);
  EXPECT_EQ(triples("1 0 0 2 10 0 3 10 10"), 3);
  EXPECT_EQ(triples("1,0,0\r\n2,10,0\r\n3,10,10\r\n\x1a"), 3);
  EXPECT_THROW(triples("1,0,0\r\n2,10,0\r\n3,10,10\r\n\r\n"), NumberedError);
  EXPECT_THROW(triples("1,0,0\r\n2,10,0\r\n3,10"), NumberedError);
}

TEST(DataFileReader, ErrorsCarryTheReadersLocation) {
  DataFileReader r("1\r\n", 310);
  r.readNumber();
  try {
    r.readText();
    FAIL();
  } catch (const NumberedError& e) {
    EXPECT_EQ(e.number, err::InputPastEnd);
    EXPECT_EQ(e.location, 310);
  }
  DataFileReader big("40000 1e39 -1e39", 77);
  for (int i = 0; i < 3; ++i) {
    try {
      if (i == 0) {
        big.readInteger();
      } else {
        big.readReal();
      }
      FAIL() << i;
    } catch (const NumberedError& e) {
      EXPECT_EQ(e.number, err::Overflow);
      EXPECT_EQ(e.location, 77);
    }
  }
}

// A hand-edited file may hold anything: every read either gives a value and
// moves on, or raises one of the file errors.
TEST(DataFileReader, AnyBytesReadToTheEndOrFailCleanly) {
  std::mt19937 rng(3);
  const std::string alphabet = "0123456789.,-+eE \"\r\n\x1a\tab";
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    for (int i = static_cast<int>(rng() % 40); i > 0; --i) {
      bytes += alphabet[rng() % alphabet.size()];
    }
    DataFileReader r(bytes, 0);
    std::size_t reads = 0;
    try {
      while (!r.atEnd()) {
        ASSERT_LE(++reads, bytes.size()) << bytes;
        if (rng() % 2 == 0) {
          r.readNumber();
        } else {
          r.readText();
        }
      }
      r.readNumber();
      ADD_FAILURE() << "read past the end of " << bytes;
    } catch (const NumberedError& e) {
      EXPECT_TRUE(e.number == err::InputPastEnd || e.number == err::Overflow) << bytes;
    }
  }
}

TEST(DataFileReader, TextItems) {
  DataFileReader r("\"POP\"\r\n\"AREA, KM2\"\r\nkm\r\n  lake side \r\n,x\r\n", 0);
  EXPECT_EQ(r.readText(), "POP");
  EXPECT_EQ(r.readText(), "AREA, KM2");
  EXPECT_EQ(r.readText(), "km");
  EXPECT_EQ(r.readText(), "lake side");
  EXPECT_EQ(r.readText(), "");
  EXPECT_EQ(r.readText(), "x");
  EXPECT_TRUE(r.atEnd());
  EXPECT_THROW(r.readText(), NumberedError);
}

TEST(DataFileReader, NarrowedValues) {
  DataFileReader r("3.7, 2.5, 3.5, -2.5", 0);
  EXPECT_EQ(r.readReal(), 3.7f);
  EXPECT_EQ(r.readInteger(), 2);
  EXPECT_EQ(r.readInteger(), 4);
  EXPECT_EQ(r.readInteger(), -2);
}

TEST(DataFileWriter, PrintZones) {
  DataFileWriter w;
  w.number(25);
  w.number(10);
  w.endLine();
  w.number(1);
  w.number(static_cast<double>(3.7f));  // " 3.700000047683716 " reaches column 33
  w.number(-4);
  w.endLine();
  w.text("12345678901234");  // exactly one zone: the next item starts in column 15
  w.text("km");
  w.endLine();
  EXPECT_EQ(w.bytes(), " 25 " + std::string(10, ' ') + " 10 \r\n" +  // columns 1, 15
                           " 1 " + std::string(11, ' ') +
                           " 3.700000047683716 " +            // 1, 15
                           std::string(9, ' ') + "-4 \r\n" +  // 43
                           "12345678901234km\r\n");
  const std::string first = w.bytes().substr(0, w.bytes().find('\r'));
  EXPECT_EQ(first, " 25" + std::string(11, ' ') + " 10 ");
}

TEST(DataFileWriter, TextsThatWouldNotReadBackAreQuoted) {
  DataFileWriter w;
  for (const char* t :
       {"km", "miles, statute", " lead", "trail ", "\"quoted", "in\"side", ""}) {
    w.text(t);
    w.endLine();
  }
  w.appendQuoted("a\"b\rc");
  EXPECT_EQ(w.bytes(),
            "km\r\n\"miles, statute\"\r\n\" lead\"\r\n\"trail \"\r\n\"'quoted\"\r\n"
            "in\"side\r\n\r\n\"a'b c\"");
  DataFileReader r(w.take(), 0);
  for (const char* t :
       {"km", "miles, statute", " lead", "trail ", "'quoted", "in\"side", ""}) {
    EXPECT_EQ(r.readText(), t);
  }
}

// The variable file's layout: counts with "," between them, quoted names,
// values with "," between them, a single CR between regions and no line end
// at the end.
TEST(DataFile, VariableFileLayoutWritesAndReadsBack) {
  const std::vector<std::string> names = {"POP", "AREA"};
  const std::vector<std::vector<double>> values = {{120, 4.5}, {80, 2}, {45, 1.25}};
  DataFileWriter w;
  w.appendNumber(2);
  w.append(",");
  w.appendNumber(3);
  w.endLine();
  for (const auto& n : names) {
    w.appendQuoted(n);
    w.endLine();
  }
  for (std::size_t r = 0; r < values.size(); ++r) {
    if (r > 0) {
      w.append("\r");
    }
    for (std::size_t v = 0; v < names.size(); ++v) {
      if (v > 0) {
        w.append(",");
      }
      w.appendNumber(values[r][v]);
    }
  }
  const std::string written = w.take();
  EXPECT_EQ(written,
            " 2 , 3 \r\n\"POP\"\r\n\"AREA\"\r\n 120 , 4.5 \r 80 , 2 \r 45 , 1.25 ");

  const std::string handMade[] = {
      written,
      "2\r\n3\r\nPOP\r\nAREA\r\n120\r\n4.5\r\n80\r\n2\r\n45\r\n1.25\r\n",  // one item a
                                                                           // line
      "2,3,\"POP\",\"AREA\",120,4.5,80,2,45,1.25",         // all on one line
      "2 3\n\"POP\"\n\"AREA\"\n120 4.5\n80 2\n45 1.25\n",  // LF line ends
  };
  for (const auto& bytes : handMade) {
    DataFileReader r(bytes, 0);
    ASSERT_EQ(r.readInteger(), 2) << bytes;
    ASSERT_EQ(r.readInteger(), 3) << bytes;
    EXPECT_EQ(r.readText(), "POP") << bytes;
    EXPECT_EQ(r.readText(), "AREA") << bytes;
    for (const auto& region : values) {
      for (double v : region) {
        EXPECT_EQ(r.readReal(), static_cast<float>(v)) << bytes;
      }
    }
    EXPECT_TRUE(r.atEnd()) << bytes;
  }
}

}  // namespace
}  // namespace kora
