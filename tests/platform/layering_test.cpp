// The core (platform models, shell and subsystems) never touches a
// terminal, a real clock, the process or files behind the platform's back;
// only the front ends do. This test fails when a forbidden header or call
// appears in a core source file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Pairs text to look for with what to use in its place; the second field only goes into the
// failure message.
struct Rule {
  const char* needle;
  const char* instead;
};

// Needles are matched as plain text, so a mention in a comment or string counts too. An unclosed
// one such as "<boost/" catches every header below that folder, and "system_clock" matches with or
// without its namespace.
const Rule CoreRules[] = {
    {"<ncurses", "the terminal front end"},
    {"<curses.h>", "the terminal front end"},
    {"<png.h>", "the front ends"},
    {"<boost/", "the web front end"},
    {"<sys/socket.h>", "the web front end"},
    {"<chafa", "the terminal front end"},
    {"#include \"frontends/", "the platform models; the front ends build on the core"},
    {"<iostream>", "Screen and the front ends"},
    {"<thread>", "the front ends"},
    {"system_clock", "Clock"},
    {"steady_clock", "Clock"},
    {"std::exit", "ProgramEnded"},
    {"sleep_for", "Clock::sleepMs"},
    {"<gdal", "interchange/, which only app/ uses"},
    {"<ogr", "interchange/, which only app/ uses"},
    {"<cpl_", "interchange/, which only app/ uses"},
    {"<geos", "interchange/, which only app/ uses"},
    {"interchange/", "app/ (the conversion commands)"},
};

// Beyond the platform, files are reached only through FileStore.
const Rule AboveThePlatformRules[] = {
    {"fopen", "FileStore"},
    {"<fstream>", "FileStore"},
    {"::open(", "FileStore"},
};

// Searches the .cpp and .h files at any depth below the folder and returns one message per broken
// rule and file, however often the needle occurs. A folder that does not exist gives an empty
// list, the same result as one that keeps the rules.
std::vector<std::string> violations(const fs::path& folder, bool abovePlatform) {
  std::vector<std::string> found;
  if (!fs::exists(folder)) {
    return found;
  }
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") {
      continue;
    }
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    auto check = [&](const Rule& rule) {
      if (source.find(rule.needle) != std::string::npos) {
        found.push_back(entry.path().string() + ": " + rule.needle + " (use " +
                        rule.instead + ")");
      }
    };
    for (const Rule& rule : CoreRules) {
      check(rule);
    }
    if (abovePlatform) {
      for (const Rule& rule : AboveThePlatformRules) {
        check(rule);
      }
    }
  }
  return found;
}

TEST(Layering, CoreUsesOnlyThePlatformModels) {
  const fs::path root = KORA_SOURCE_DIR;
  // A wrong source root would make every search come back empty and the test pass, so it stops
  // here first.
  ASSERT_TRUE(fs::exists(root / "shell")) << "the check would be vacuous";
  // The platform folder is held to the core rules alone, so it may open files itself; the folders
  // below must also keep the file rules.
  std::vector<std::string> all = violations(root / "platform", false);
  for (const char* folder : {"shell", "geobase", "variables", "points", "networks", "search",
                             "regression", "autocorrelation", "spatial_regression", "location", "mapping"}) {
    auto more = violations(root / folder, true);
    all.insert(all.end(), more.begin(), more.end());
  }
  // Violations from all folders are joined so that one failing run lists every one.
  std::string report;
  for (const auto& v : all) {
    report += v + "\n";
  }
  EXPECT_TRUE(all.empty()) << report;
}

}  // namespace
