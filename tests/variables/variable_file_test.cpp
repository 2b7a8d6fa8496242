// The variable file: its exact bytes, the layouts its reader accepts, and
// the errors of short and malformed files.
#include "variables/variable_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/numbered_error.h"

namespace kora::test {
namespace {

// Checks the variable file's writer and reader against literal bytes, against each other and
// against bad input. This table is the shared example: it holds values by variable, while the file
// holds them by region, so POP's 120 and AREA's 4.5 end up side by side. Layout tests parse
// different texts and compare the result with it. Error tests go through a helper that turns a
// raised error into a value, so number and location can be compared.
VariableTable popAndArea() {
  VariableTable t;
  t.regionCount = 3;
  t.addVariable("POP", {120, 80, 45});
  t.addVariable("AREA", {4.5f, 2, 1.25f});
  return t;
}

// The header gives variables before regions. A positive number has a blank on both sides, and CR
// stands only between regions, so the text ends in a blank.
const std::string PopAndAreaBytes =
    " 2 , 3 \r\n"
    "\"POP\"\r\n"
    "\"AREA\"\r\n"
    " 120 , 4.5 \r"
    " 80 , 2 \r"
    " 45 , 1.25 ";

// Floats are compared exactly, with no tolerance, so a digit lost in writing or reading fails the
// test.
void expectSameTable(const VariableTable& got, const VariableTable& want) {
  EXPECT_EQ(got.regionCount, want.regionCount);
  EXPECT_EQ(got.names, want.names);
  EXPECT_EQ(got.values, want.values);
}

// The error a parse raises, or {0, 0} when it raises none.
NumberedError parseError(const std::string& bytes) {
  try {
    parseVariableFile(bytes, location::ReadVariableFile);
  } catch (const NumberedError& e) {
    return e;
  }
  return {};
}

TEST(VariableFile, WritesTheExampleByteForByteAndReadsItBack) {
  // Writer and reader are each held to the same literal, so matching mistakes in the two cannot
  // cancel out.
  EXPECT_EQ(variableFileBytes(popAndArea()), PopAndAreaBytes);
  expectSameTable(parseVariableFile(PopAndAreaBytes, 1), popAndArea());
}

TEST(VariableFile, HandMadeLayoutsReadTheSame) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"one item a line",
       "2\r\n3\r\n\"POP\"\r\n\"AREA\"\r\n120\r\n4.5\r\n80\r\n2\r\n45\r\n1.25\r\n"},
      {"one item a line, LF only", "2\n3\nPOP\nAREA\n120\n4.5\n80\n2\n45\n1.25\n"},
      {"all on one line", "2,3,\"POP\",\"AREA\",120,4.5,80,2,45,1.25"},
      {"all on one line, names unquoted", "2,3,POP,AREA,120,4.5,80,2,45,1.25\r\n"},
      {"spaces between numbers", "  2   3\r\nPOP\r\nAREA\r\n 120 4.5  80 2\r\n45 1.25"},
      {"a region a line", "2,3\r\n\"POP\"\r\n\"AREA\"\r\n120,4.5\r\n80,2\r\n45,1.25\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectSameTable(parseVariableFile(c.bytes, 1), popAndArea());
  }
}

TEST(VariableFile, RegionsAreSeparatedByASingleCrAndTheFileHasNoLineEnd) {
  VariableTable one;
  one.regionCount = 1;
  one.addVariable("X", {7});
  EXPECT_EQ(variableFileBytes(one), " 1 , 1 \r\n\"X\"\r\n 7 ");

  VariableTable many;
  many.regionCount = 12;
  many.addVariable("X", std::vector<float>(12, -1.5f));
  const std::string bytes = variableFileBytes(many);
  // The 5 skips the three characters of "X" in its quotes and the CR LF after them, leaving only
  // the values.
  const std::string block = bytes.substr(bytes.find("\"X\"\r\n") + 5);
  EXPECT_EQ(std::count(block.begin(), block.end(), '\r'), 11);
  EXPECT_EQ(block.find('\n'), std::string::npos);
  // A minus sign takes the place of the leading blank.
  EXPECT_EQ(block.substr(0, 5), "-1.5 ");
  expectSameTable(parseVariableFile(bytes, 1), many);
}

TEST(VariableFile, ValuesAreWrittenExactlyAsHeldAndReadBackUnchanged) {
  VariableTable t;
  t.regionCount = 2;
  t.addVariable("INCOME", {3.7f, 0.0625f});
  t.addVariable("LOSS", {-1e-5f, 2.5e20f});
  const std::string bytes = variableFileBytes(t);
  // Both numbers belong to region 1, one from each variable. The shortest decimal forms, 3.7 and
  // -1E-5, are not what is written: the digits spell out the single-precision values held.
  EXPECT_NE(bytes.find(" 3.700000047683716 ,-9.999999747378752E-006 \r"),
            std::string::npos)
      << bytes;
  expectSameTable(parseVariableFile(bytes, 1), t);
}

TEST(VariableFile, ADoubleQuoteInANameCannotEndItEarly) {
  VariableTable t;
  t.regionCount = 1;
  t.addVariable("6\" PIPES, KM", {1});
  t.addVariable("B", {2});
  const std::string bytes = variableFileBytes(t);
  // The quote becomes an apostrophe, so this name does not read back as it was given. The comma
  // survives because the name is quoted, and B shows that the items after it stay in step.
  EXPECT_EQ(bytes, " 2 , 1 \r\n\"6' PIPES, KM\"\r\n\"B\"\r\n 1 , 2 ");
  const VariableTable back = parseVariableFile(bytes, 1);
  EXPECT_EQ(back.names, (std::vector<std::string>{"6' PIPES, KM", "B"}));
  EXPECT_EQ(back.values, t.values);
}

TEST(VariableFile, ShortAndMalformedFilesRaiseTheirErrors) {
  const int at = location::ReadVariableFile;
  const struct {
    const char* what;
    std::string bytes;
    // 62 is input that runs out, 9 a count that is too low, and 6 a number out of range: 40000 is
    // above 32767, and 1E39 is above the largest single, about 3.4E38. The 30000 by 30000 header
    // promises 900 million values, yet must end in 62 like any short file.
    int number;
  } cases[] = {
      {"empty file", "", 62},
      {"count of regions missing", " 2 ", 62},
      {"a name missing", " 2 , 3 \r\n\"POP\"\r\n", 62},
      {"the last value missing",
       " 2 , 3 \r\n\"POP\"\r\n\"AREA\"\r\n 120 , 4.5 \r 80 , 2 \r 45 ", 62},
      {"no values at all", " 2 , 3 \r\n\"POP\"\r\n\"AREA\"\r\n", 62},
      {"ends at a Ctrl-Z", " 1 , 2 \r\n\"A\"\r\n 1 \x1a 2 ", 62},
      {"negative count of variables", "-1 , 3 \r\n", 9},
      {"no regions", " 1 , 0 \r\n\"A\"\r\n", 9},
      {"count beyond 16 bits", " 40000 , 1 \r\n", 6},
      {"value beyond single precision", " 1 , 1 \r\n\"A\"\r\n 1E39 ", 6},
      {"counts promise more than the file holds", " 30000 , 30000 \r\n", 62},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const NumberedError e = parseError(c.bytes);
    EXPECT_EQ(e.number, c.number);
    // The location passed to the parser must come back in the error.
    EXPECT_EQ(e.location, at);
  }
  // Nothing else is verified: a file with no variables is a table with
  // regions and no values, and items after the last value are not read.
  EXPECT_EQ(parseError(" 0 , 5 \r\n").number, 0);
  EXPECT_EQ(parseError(" 1 , 1 \r\n\"A\"\r\n 1 , 99 , 100 ").number, 0);
}

}  // namespace
}  // namespace kora::test
