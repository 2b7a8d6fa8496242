/*
 * Checks that 80 columns by 25 lines is the smallest terminal that fits, and that the request to
 * enlarge a smaller one stays within the space given. Both functions take lines before columns,
 * while the message names columns first, so 24 and 80 read "now 80 x 24".
 */
#include "frontends/terminal/terminal_layout.h"

#include <gtest/gtest.h>

namespace kora {
namespace {

TEST(TerminalLayout, ScreenFits) {
  const struct {
    int lines;
    int cols;
    bool fits;
  } cases[] = {
      {25, 80, true}, {24, 80, false}, {25, 79, false}, {60, 200, true}, {0, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(screenFits(c.lines, c.cols), c.fits) << c.cols << " x " << c.lines;
  }
}

std::string joined(const std::vector<std::string>& rows) {
  std::string all;
  for (const auto& row : rows) {
    // The space goes in only once there is text before it, so rejoining puts back just the spaces
    // that wrapping took out.
    all += (all.empty() ? "" : " ") + row;
  }
  return all;
}

TEST(TerminalLayout, EnlargeRequestFitsTheTerminal) {
  EXPECT_EQ(
      enlargeRequest(24, 80),
      std::vector<std::string>{"Please enlarge the terminal to 80 x 25 (now 80 x 24)"});

  // Narrow: wrapped at word ends, nothing lost.
  auto narrow = enlargeRequest(10, 20);
  ASSERT_FALSE(narrow.empty());
  for (const auto& row : narrow) {
    EXPECT_LE(row.size(), 20u) << row;
  }
  EXPECT_EQ(joined(narrow), "Please enlarge the terminal to 80 x 25 (now 20 x 10)");

  // Too few rows or a width below a word: cut, never wider or taller.
  for (auto [lines, cols] : {std::pair{1, 20}, std::pair{3, 3}, std::pair{24, 1}}) {
    auto rows = enlargeRequest(lines, cols);
    EXPECT_FALSE(rows.empty());
    EXPECT_LE(rows.size(), static_cast<std::size_t>(lines));
    for (const auto& row : rows) {
      EXPECT_LE(row.size(), static_cast<std::size_t>(cols)) << row;
    }
  }
  // With no rows there is nowhere to write even a cut message.
  EXPECT_TRUE(enlargeRequest(0, 0).empty());
}

}  // namespace
}  // namespace kora
