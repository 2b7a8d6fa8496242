// What the question before a save says of the file it would replace.
#include "shell/replace_question.h"

#include <gtest/gtest.h>

#include "tests/harness/harness.h"

namespace kora::test {
namespace {

// The noun is passed in the plural and loses its "s" for a count of 1. A first number that is
// negative or has a fraction gives no description. When lines are counted, an empty last line is
// left out, and a last line without a line end still counts.
TEST(ReplaceQuestion, TheFileIsDescribedByItsCountWhereOneCanBeRead) {
  using Count = FileContents::Count;
  const struct {
    const char* bytes;
    FileContents contents;
    const char* said;
  } cases[] = {
      {" 8 \r\n 1  2  3\r\n", {Count::FirstNumber, "points"}, "8 points"},
      {" 1 , 4 \r\n", {Count::FirstNumber, "variables"}, "1 variable"},
      {"old", {Count::FirstNumber, "points"}, ""},       // no number first
      {" 2.5 \r\n", {Count::FirstNumber, "points"}, ""},  // no count
      {"-3\r\n", {Count::FirstNumber, "points"}, ""},
      {"", {Count::FirstNumber, "points"}, ""},
      {" 1  4 \r\n 2  5 \n 3  6 \r\r\n\r\n", {Count::Lines, "weights"}, "3 weights"},
      {" 1  4 ", {Count::Lines, "weights"}, "1 weight"},
      {" 8 \r\n", {Count::None, "points"}, ""},
  };
  Harness h;
  for (const auto& c : cases) {
    // Each pass overwrites the same file, which the session sees on drive A.
    h.writeFile("DEMO.PT1", c.bytes);
    EXPECT_EQ(describeFile(h.session(), "A:DEMO.PT1", c.contents), c.said) << c.bytes;
  }
}

}  // namespace
}  // namespace kora::test
