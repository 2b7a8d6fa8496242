// The README's first session on DEMOSET, walked key by key: every key of
// its tables is pressed and every quoted text of the row is looked for on
// the screen. A part for a main-menu option that this build does not hold
// is left out; each part starts and ends at the main menu.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/manual/manual_support.h"

namespace kora::test {
namespace {

struct Step {
  std::string keys;                // script notation
  std::vector<std::string> shown;  // texts on the screen afterwards
  std::string line;                // the README row, for failure messages
};

struct Part {
  std::string heading;
  int option = -1;  // the main-menu key it is about; -1 for the start
  std::vector<Step> steps;
};

// The parts of the section "## A first session on DEMOSET": a "### "
// heading starting with a digit is the part of that main-menu option; a
// table row "| `keys` | what you see |" is one step, and each text in
// double quotes after the keys is one thing shown.
std::vector<Part> readSession(const std::string& readme) {
  std::vector<Part> parts;
  std::istringstream in(readme);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    if (line.starts_with("## ")) {
      inSection = line == "## A first session on DEMOSET";
      continue;
    }
    if (!inSection) {
      continue;
    }
    if (line.starts_with("### ")) {
      Part part;
      part.heading = line.substr(4);
      if (!part.heading.empty() && part.heading[0] >= '0' && part.heading[0] <= '9') {
        part.option = part.heading[0] - '0';
      }
      parts.push_back(part);
      continue;
    }
    if (!line.starts_with("| `") || parts.empty()) {
      continue;
    }
    Step step;
    step.line = line;
    const auto close = line.find('`', 3);
    step.keys = line.substr(3, close - 3);
    std::size_t at = line.find('|', close);
    for (;;) {
      const auto open = line.find('"', at);
      if (open == std::string::npos) {
        break;
      }
      const auto end = line.find('"', open + 1);
      step.shown.push_back(line.substr(open + 1, end - open - 1));
      at = end + 1;
    }
    parts.back().steps.push_back(step);
  }
  return parts;
}

TEST(FirstSession, TheReadmeSessionRunsKeyByKey) {
  const std::vector<Part> parts = readSession(sourceBytes("README.md"));
  std::string headings;
  for (const Part& p : parts) {
    headings += (p.option < 0 ? "start" : std::to_string(p.option)) + " ";
  }
  // The start, the six options and leaving, each with its steps.
  ASSERT_EQ(headings, "start 1 2 3 4 5 6 0 ");
  for (const Part& p : parts) {
    ASSERT_FALSE(p.steps.empty()) << p.heading;
  }

  Harness h;
  copyDemoset(h);
  h.start();
  ASSERT_TRUE(h.screenContains("Press any key to proceed.")) << h.screenText();  // the credits
  std::vector<std::string> leftOut;
  for (const Part& p : parts) {
    if (p.option >= 1 && !h.session().mainMenuEntries[static_cast<std::size_t>(p.option)]) {
      leftOut.push_back(p.heading);
      continue;
    }
    if (p.option >= 0) {
      ASSERT_TRUE(atMainMenu(h)) << p.heading << " starts elsewhere:\n" << h.screenText();
    }
    for (const Step& step : p.steps) {
      h.keys(step.keys);
      for (const std::string& text : step.shown) {
        EXPECT_TRUE(h.screenContains(text))
            << p.heading << "\n" << step.line << "\nnot shown: \"" << text << "\"\n"
            << h.screenText();
      }
      if (::testing::Test::HasFailure()) {
        return;  // the rest of the session would only repeat the fault
      }
    }
  }
  EXPECT_TRUE(h.ended());
  EXPECT_EQ(h.exitStatus(), 0);
  for (const std::string& heading : leftOut) {
    std::cout << "[ note ] not in this build, left out: " << heading << "\n";
  }
}

}  // namespace
}  // namespace kora::test
