// The linkage, distance and matrix files of one linkage are replaced as one
// set: a process stopped at any write or rename of option 1.52, or a disk
// that fills, leaves the old set, or a set that the next reader completes.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "networks/network_files.h"
#include "networks/network_menu.h"
#include "shell/errors.h"
#include "tests/points/points_test_support.h"

namespace kora::test {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A grid of Side x Side nodes at uneven spacing, so that the matrix values
// are long numbers and the matrix file is written in two pieces.
constexpr int Side = 26;

std::string gridNetwork() {
  const int n = Side * Side;
  std::string text = std::to_string(n) + "," + std::to_string(n) + "\r\n";
  for (int i = 0; i < n; ++i) {
    text += std::to_string(i + 1) + "," + std::to_string((i % Side) * 1.37) + "," +
            std::to_string((i / Side) * 0.91) + "\r\n";
  }
  return text + "1,km\r\n";
}

std::vector<std::string> gridLinks() {
  std::vector<std::string> links;
  for (int i = 0; i < Side * Side; ++i) {
    if (i % Side + 1 < Side) {
      links.push_back(std::to_string(i + 1) + "," + std::to_string(i + 2) + ",2");
    }
    if (i / Side + 1 < Side) {
      links.push_back(std::to_string(i + 1) + "," + std::to_string(i + 1 + Side) + ",2");
    }
  }
  return links;
}

// A harness whose drives and current directory are `dir`, at the network
// files menu under the geobase file-error handler.
void openMenuIn(Harness& h, const fs::path& dir) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    h.machine().files.mapDrive(letter, dir);
  }
  h.machine().files.setCurrentDirectory(dir);
  Session& s = h.session();
  s.mainMenuEntries[2] = runNetworkMenu;
  s.state.defaultDrive = "A:";
  s.state.defaultStem = "DEMO";
  s.state.dataFilePrefix = "A:DEMO";
  h.startAtMainMenu();
  h.keys("2");
  s.state.errorHandlerInForce = ErrorHandler::GeobaseFileErrors;
}

// Option 1.52 for network 1 and linkage 1 with these links.
void enterLinks(Harness& h, const std::vector<std::string>& links) {
  h.keys("2y1n1");
  if (h.row(25).find("Replace it -- Y/N?") != std::string::npos) {
    h.keys("y");
  }
  h.line(std::to_string(links.size()));
  for (const std::string& link : links) {
    h.line(link);
  }
}

struct SetBytes {
  std::string linkage, distance, matrix;
  bool operator==(const SetBytes&) const = default;
};

std::string bytesOr(const fs::path& path, const char* missing) {
  return fs::exists(path) ? readBytes(path) : std::string(missing);
}

SetBytes setIn(const fs::path& dir) {
  return {bytesOr(dir / "DEMO.L11", "none"), bytesOr(dir / "DEMO.D11", "none"),
          bytesOr(dir / "DEMO.X11", "none")};
}

// Nothing of a stopped or failed build is left beside the files (but for
// the scratch file's, which the next build clears).
std::vector<std::string> hiddenFiles(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") && !name.starts_with(".TEMP.$$$")) {
      names.push_back(entry.path().filename().string());
    }
  }
  return names;
}

class LinkageSet : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = (fs::temp_directory_path() / "kora-set-XXXXXX").string();
    ASSERT_NE(::mkdtemp(base.data()), nullptr);
    dir = base;
    writeBytes(dir / "DEMO.NW1", gridNetwork());
    // The old set: one link.
    Harness h(bareHarness());
    openMenuIn(h, dir);
    enterLinks(h, {"1,2,2"});
    ASSERT_EQ(h.row(1).substr(0, 4), "1.5 ");
    oldSet = setIn(dir);
    ASSERT_EQ(oldSet.matrix, " 2 \r\n 0 \r\n 1.370000004768372 \r\n 1.370000004768372 \r\n 0 \r\n");
  }
  void TearDown() override { fs::remove_all(dir); }

  // The set a whole build of the grid writes, made in a directory of its own.
  SetBytes newSet() {
    const fs::path other = dir / "whole";
    fs::create_directory(other);
    fs::copy_file(dir / "DEMO.NW1", other / "DEMO.NW1");
    Harness h(bareHarness());
    openMenuIn(h, other);
    enterLinks(h, gridLinks());
    EXPECT_EQ(h.row(1).substr(0, 4), "1.5 ");
    return setIn(other);
  }

  fs::path dir;
  SetBytes oldSet;
};

TEST_F(LinkageSet, AStopAtAnyStepLeavesTheOldSetOrTheNextReaderCompletesTheNew) {
  const SetBytes whole = newSet();
  ASSERT_NE(whole.matrix, oldSet.matrix);
  // The writes and renames of a whole build: the scratch file, the staged
  // linkage and distance files, the matrix pieces, the journal, and the
  // three renames. A child stops itself at step `stop`.
  std::vector<std::string> outcome;
  for (int stop = 1;; ++stop) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Harness h(bareHarness());
      FileStore::Faults faults;
      int steps = 0;
      faults.beforeStep = [&](const fs::path&) {
        if (++steps == stop) {
          ::kill(::getpid(), SIGKILL);
        }
      };
      h.machine().files.injectFaults(faults);
      openMenuIn(h, dir);
      enterLinks(h, gridLinks());
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) {
      break;  // the build ran through: every step has been tried
    }
    ASSERT_TRUE(WIFSIGNALED(status));
    // The next run that touches the files settles the set first.
    Harness next(bareHarness());
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      next.machine().files.mapDrive(letter, dir);
    }
    const DistanceMatrix m = readDistanceMatrixFile(next.session(), "A:DEMO.X11");
    const SetBytes after = setIn(dir);
    EXPECT_TRUE(after == oldSet || after == whole) << "stopped at step " << stop;
    EXPECT_EQ(m.count, after == whole ? Side * Side : 2) << stop;
    EXPECT_EQ(hiddenFiles(dir), std::vector<std::string>{}) << stop;
    outcome.push_back(after == whole ? "new" : "old");
    // Back to the old set for the next stop.
    writeBytes(dir / "DEMO.L11", oldSet.linkage);
    writeBytes(dir / "DEMO.D11", oldSet.distance);
    writeBytes(dir / "DEMO.X11", oldSet.matrix);
  }
  // Up to the journal the old set stays; from the first rename on the next
  // reader completes the new one. The matrix of some 9 MB comes in writes
  // of a megabyte, so stops between them are tried too.
  ASSERT_GE(outcome.size(), 12U);
  std::vector<std::string> expected(outcome.size() - 3, "old");
  expected.insert(expected.end(), 3, "new");
  EXPECT_EQ(outcome, expected);
}

TEST_F(LinkageSet, AFullDiskAtAnyWriteKeepsTheOldSet) {
  // The scratch file, the linkage, the distance file, the matrix's writes
  // and the journal: the disk is full at each in turn, until the build
  // needs fewer writes than it is allowed.
  for (int writes = 0;; ++writes) {
    ASSERT_LT(writes, 100);
    Harness h(bareHarness());
    FileStore::Faults faults;
    faults.writeError = ENOSPC;
    faults.writesBeforeError = writes;
    h.machine().files.injectFaults(faults);
    openMenuIn(h, dir);
    enterLinks(h, gridLinks());
    if (!h.row(25).starts_with("Disk full -- cannot save this file.  Press any key.")) {
      EXPECT_GE(writes, 8) << "the matrix is written in several pieces";
      EXPECT_NE(setIn(dir), oldSet);
      break;
    }
    EXPECT_EQ(setIn(dir), oldSet) << writes;
    EXPECT_EQ(hiddenFiles(dir), std::vector<std::string>{}) << writes;
    h.keys(" ");
    EXPECT_EQ(h.row(25), "Choose desired option:") << writes;
  }
}

TEST_F(LinkageSet, ARefusedNetworkRemovesTheWholeSet) {
  Harness h(bareHarness());
  openMenuIn(h, dir);
  enterLinks(h, {"1,2,2", "3,4,2"});
  EXPECT_EQ(h.row(25), "Your network is not connected!  Press any key to continue.");
  EXPECT_EQ(setIn(dir), (SetBytes{"none", "none", "none"}));
  EXPECT_EQ(hiddenFiles(dir), std::vector<std::string>{});
}

}  // namespace
}  // namespace kora::test
