#include "platform/file_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "platform/numbered_error.h"

namespace kora {
namespace {

namespace fs = std::filesystem;

class FileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = (fs::temp_directory_path() / "kora-fs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(base.data()), nullptr);
    dir = base;
    store.mapDrive('A', dir);
    store.mapDrive('b', dir / "sub");
  }
  void TearDown() override { fs::remove_all(dir); }

  int errorOf(auto&& call) {
    try {
      call();
    } catch (const NumberedError& e) {
      return e.number;
    }
    return 0;
  }

  fs::path dir;
  FileStore store;
};

TEST_F(FileStoreTest, NamesAreCaseBlindAndNewNamesUpperCase) {
  store.writeAll("A:demo.coo", "1\r\n");
  EXPECT_TRUE(fs::exists(dir / "DEMO.COO"));
  EXPECT_EQ(store.readAll("a:Demo.Coo"), "1\r\n");
  // Replacing keeps the name the file has.
  std::ofstream(dir / "Town.Reg") << "old";
  store.writeAll("A:TOWN.REG", "new");
  EXPECT_EQ(store.readAll("A:town.reg"), "new");
  EXPECT_TRUE(fs::exists(dir / "Town.Reg"));
  EXPECT_FALSE(fs::exists(dir / "TOWN.REG"));
}

TEST_F(FileStoreTest, StemsMayHoldDirectoriesWithEitherSeparator) {
  fs::create_directories(dir / "Maps" / "town");
  store.writeAll("A:maps\\TOWN/demo.var", "v");
  EXPECT_TRUE(fs::exists(dir / "Maps" / "town" / "DEMO.VAR"));
}

TEST_F(FileStoreTest, ErrorNumbers) {
  EXPECT_EQ(errorOf([&] { store.readAll("A:MISSING.COO"); }), err::FileNotFound);
  EXPECT_EQ(errorOf([&] { store.readAll("A:nodir/X.COO"); }), err::FileNotFound);
  // Drive b names a directory that does not exist.
  EXPECT_EQ(errorOf([&] { store.readAll("B:X.COO"); }), err::FileNotFound);
  // A drive key that is not a letter.
  EXPECT_EQ(errorOf([&] { store.readAll(std::string("\r:X.COO")); }), err::BadFileName);
  EXPECT_EQ(errorOf([&] { store.readAll(std::string("\0;:X", 4)); }), err::BadFileName);
  EXPECT_EQ(errorOf([&] { store.writeAll("A:", "x"); }), err::BadFileName);
  EXPECT_EQ(errorOf([&] { store.writeAll("A:X\x01.COO", "x"); }), err::BadFileName);
}

TEST_F(FileStoreTest, AFailedWriteLeavesTheOldFileAsItWas) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root writes into read-only directories";
  }
  store.writeAll("A:KEEP.COO", "old");
  ::chmod(dir.c_str(), 0555);
  int number = errorOf([&] { store.writeAll("A:KEEP.COO", "new"); });
  ::chmod(dir.c_str(), 0755);
  EXPECT_EQ(number, err::WriteProtected);
  EXPECT_EQ(store.readAll("A:KEEP.COO"), "old");
}

TEST_F(FileStoreTest, WritingLeavesNoTemporaryFiles) {
  store.writeAll("A:ONE.COO", "1");
  store.writeAll("A:ONE.COO", "2");
  int count = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) {
    ++count;
  }
  EXPECT_EQ(count, 1);
}

TEST_F(FileStoreTest, ListingByWildcard) {
  for (const char* name : {"DEMO.PT1", "demo.pt2", "DEMO.PTC", "DEMO.PT", "DEMO.COO"}) {
    std::ofstream(dir / name) << "x";
  }
  fs::create_directory(dir / "DEMO.PTD");
  auto listing = store.list("A:DEMO.PT?");
  std::vector<std::string> names;
  for (const auto& e : listing.entries) {
    names.push_back(e.name + (e.directory ? "/" : ""));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DEMO.PT1", "DEMO.PTC", "DEMO.PTD/", "demo.pt2"}));
  EXPECT_GT(listing.freeBytes, 0u);
}

TEST(Wildcard, Matches) {
  EXPECT_TRUE(wildcardMatch("*.PT?", "town.pt1"));
  EXPECT_TRUE(wildcardMatch("DEMO.L1?", "DEMO.L1a"));
  EXPECT_FALSE(wildcardMatch("DEMO.L1?", "DEMO.L2a"));
  EXPECT_FALSE(wildcardMatch("DEMO.PT?", "DEMO.PT"));
  EXPECT_TRUE(wildcardMatch("*", ""));
}

// The program's own files: looked for in each program directory in turn,
// case-blind, a directory of that name passed over; none is error 53.
TEST_F(FileStoreTest, ProgramFilesAreLookedForInTheProgramDirectoriesInTurn) {
  fs::create_directories(dir / "first" / "KORA.MAN");  // a directory, not the file
  fs::create_directories(dir / "second");
  fs::create_directories(dir / "third");
  std::ofstream(dir / "second" / "kora.man") << "second";
  std::ofstream(dir / "third" / "KORA.MAN") << "third";
  store.setProgramDirectories({dir / "missing", dir / "first", dir / "second", dir / "third"});
  EXPECT_EQ(store.readProgramFile("KORA.MAN"), "second");
  store.setProgramDirectories({dir / "third", dir / "second"});
  EXPECT_EQ(store.readProgramFile("KORA.MAN"), "third");
  store.setProgramDirectories({dir / "first", dir / "missing"});
  EXPECT_EQ(errorOf([&] { store.readProgramFile("KORA.MAN"); }), err::FileNotFound);
  // The drives play no part.
  std::ofstream(dir / "KORA.MAN") << "drive A";
  EXPECT_EQ(errorOf([&] { store.readProgramFile("KORA.MAN"); }), err::FileNotFound);
}

}  // namespace
}  // namespace kora
