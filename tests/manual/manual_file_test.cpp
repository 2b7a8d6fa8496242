// KORA.MAN is made from the page texts in scripts/manual/ by
// scripts/make-manual.py: the committed file is what the script makes, and
// the script refuses a page the viewer could not show whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "tests/manual/manual_support.h"

namespace kora::test {
namespace {

namespace fs = std::filesystem;

struct ScratchDir {
  ScratchDir() : path(fs::temp_directory_path() / ("kora-manual-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~ScratchDir() { fs::remove_all(path); }
  fs::path path;
};

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Runs the builder on a pages directory; returns its exit status.
int makeManual(const fs::path& pages, const fs::path& output) {
  const std::string command = "python3 '" + (SourceDir / "scripts" / "make-manual.py").string() +
                              "' '" + pages.string() + "' '" + output.string() + "' 2>/dev/null";
  return std::system(command.c_str());
}

TEST(ManualBuild, TheCommittedManualIsWhatTheScriptMakes) {
  ScratchDir dir;
  ASSERT_EQ(makeManual(SourceDir / "scripts" / "manual", dir.path / "KORA.MAN"), 0);
  const std::string made = bytesOf(dir.path / "KORA.MAN");
  ASSERT_EQ(made.size(), static_cast<std::size_t>(ManualRecordCount * ManualRecordLength));
  EXPECT_TRUE(made == sourceBytes("data/KORA.MAN"))
      << "data/KORA.MAN is out of date: run scripts/make-manual.py";
  // Every page has its title on its first row and nothing in the records
  // that are never shown.
  for (int page = 0; page < ManualPageCount; ++page) {
    const auto first = static_cast<std::size_t>(page * ManualRecordsPerPage);
    EXPECT_NE(made.substr(first * ManualRecordLength, ManualRecordLength),
              std::string(ManualRecordLength, ' '))
        << "page " << page + 1;
    EXPECT_EQ(made.substr((first + ManualShownRows) * ManualRecordLength, 3 * ManualRecordLength),
              std::string(3 * ManualRecordLength, ' '))
        << "page " << page + 1;
  }
}

TEST(ManualBuild, APageTheViewerCouldNotShowWholeIsRefused) {
  const std::string line79(79, 'x');
  std::string lines22;
  for (int i = 0; i < 22; ++i) {
    lines22 += line79 + "\n";
  }
  const struct {
    const char* name;
    std::string page;  // page 3; the other pages are one line each
    bool accepted;
  } cases[] = {
      {"22 lines of 79", lines22, true},
      {"box characters", "╔═╗ Ä ü ½ ░▒▓\n", true},
      {"CR LF line ends", "one\r\ntwo\r\n", true},
      {"23 lines", lines22 + "x\n", false},
      {"a line of 80", line79 + "x\n", false},
      {"no CP437 form", "€\n", false},
      {"a tab", "a\tb\n", false},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    for (int page = 1; page <= ManualPageCount; ++page) {
      std::ofstream(dir.path / (std::string("page-") + (page < 10 ? "0" : "") +
                                std::to_string(page) + ".txt"),
                    std::ios::binary)
          << (page == 3 ? c.page : "page " + std::to_string(page) + "\n");
    }
    const fs::path out = dir.path / "KORA.MAN";
    EXPECT_EQ(makeManual(dir.path, out) == 0, c.accepted) << c.name;
    EXPECT_EQ(fs::exists(out), c.accepted) << c.name;
    if (c.accepted) {
      const std::string made = bytesOf(out);
      ASSERT_EQ(made.size(), static_cast<std::size_t>(ManualRecordCount * ManualRecordLength));
      EXPECT_EQ(made.substr(0, 8), "page 1  ") << c.name;
      EXPECT_EQ(made.substr(25 * 79, 6), "page 2");
    }
  }
  // A page missing from the ten.
  ScratchDir dir;
  for (int page = 1; page <= 9; ++page) {
    std::ofstream(dir.path / ("page-0" + std::to_string(page) + ".txt")) << "page\n";
  }
  EXPECT_NE(makeManual(dir.path, dir.path / "KORA.MAN"), 0);
  EXPECT_FALSE(fs::exists(dir.path / "KORA.MAN"));
}

}  // namespace
}  // namespace kora::test
