#include "shell/line_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kora {
namespace {

TEST(LineFields, NumbersTypedOnALine) {
  struct {
    const char* line;
    int count;
    std::vector<double> values;
  } cases[] = {
      {"12.5,abc", 2, {12.5, 0}},
      {"7", 2, {7, 0}},
      {"12abc,5", 2, {12, 0}},  // the letters are read as the second item
      {"12abc,5", 3, {12, 0, 5}},
      {"", 1, {0}},
      {"   42", 1, {42}},
      {"1,2,3", 3, {1, 2, 3}},
      {"1 , 2", 2, {1, 2}},
      {"1 2", 2, {1, 2}},
      {"1,,3", 3, {1, 0, 3}},
      {",5", 2, {0, 5}},
      {"abc def,5", 3, {0, 0, 5}},  // text that is no number ends at a space
      {"1E3,-.5,+3", 3, {1000, -0.5, 3}},
      {"2.5e-2", 1, {0.025}},
      {"12E,4", 2, {12, 0}},  // "E" without digits is no exponent: letters follow
      {"- 5", 1, {0}},
      {"\"1,2\",3", 2, {0, 3}},  // a quoted field is one field, commas and all
      {"3,4,5", 2, {3, 4}},      // fields beyond the items asked are ignored
      {"\t8", 1, {8}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseNumbers(c.line, c.count), c.values) << c.line;
  }
}

TEST(LineFields, TextAndNumbersMixed) {
  FieldCursor c("  \"Smith, J\" , 12.5,  New York  ,,x");
  EXPECT_EQ(c.text(), "Smith, J");
  EXPECT_EQ(c.number(), 12.5);
  EXPECT_EQ(c.text(), "New York");  // leading and trailing spaces dropped
  EXPECT_EQ(c.text(), "");
  EXPECT_EQ(c.text(), "x");
  EXPECT_TRUE(c.atEnd());
  EXPECT_EQ(c.text(), "");  // items not typed
  EXPECT_EQ(c.number(), 0);
}

TEST(LineFields, TextItems) {
  struct {
    const char* line;
    std::vector<std::string> texts;
  } cases[] = {
      {"kilometres", {"kilometres", ""}},
      {"a, b ,c", {"a", "b", "c"}},  // spaces around a text are dropped
      {"\"open", {"open", ""}},      // an unclosed quote runs to the end
      {"\"\",x", {"", "x"}},
      {"\"ab\"cd,e",
       {"ab", "cd", "e"}},  // text after a closing quote starts the next item
      {"12 apples, 3", {"12 apples", "3"}},
  };
  for (const auto& c : cases) {
    FieldCursor cursor(c.line);
    std::vector<std::string> got;
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      got.push_back(cursor.text());
    }
    EXPECT_EQ(got, c.texts) << c.line;
  }
}

}  // namespace
}  // namespace kora
