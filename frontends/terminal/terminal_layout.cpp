/*
 * Tells whether a terminal can hold the screen, and word-wraps the request to enlarge one that
 * cannot.
 */
#include "frontends/terminal/terminal_layout.h"

#include <sstream>

#include "platform/screen.h"

namespace kora {

bool screenFits(int lines, int cols) {
  return lines >= Screen::Rows && cols >= Screen::Cols;
}

std::vector<std::string> enlargeRequest(int lines, int cols) {
  std::vector<std::string> rows;
  if (lines <= 0 || cols <= 0) {
    return rows;
  }
  const auto width = static_cast<std::size_t>(cols);
  std::istringstream words("Please enlarge the terminal to 80 x 25 (now " +
                           std::to_string(cols) + " x " + std::to_string(lines) + ")");
  std::string word;
  std::string row;
  while (words >> word) {
    // The 1 counts the joining space. With 20 columns "Please enlarge the" takes 18, and
    // "terminal" would make 27, so it begins the next row.
    if (!row.empty() && row.size() + 1 + word.size() > width) {
      rows.push_back(row);
      row.clear();
    }
    if (!row.empty()) {
      row += ' ';
    }
    // A word wider than the terminal is cut to its width.
    row += word.substr(0, width);
  }
  if (!row.empty()) {
    rows.push_back(row);
  }
  if (rows.size() > static_cast<std::size_t>(lines)) {
    rows.resize(static_cast<std::size_t>(lines));
  }
  return rows;
}

}  // namespace kora
