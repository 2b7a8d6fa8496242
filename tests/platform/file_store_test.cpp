#include "platform/file_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>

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

TEST_F(FileStoreTest, AConfinedStoreNamesNothingOutsideItsDrives) {
  fs::create_directories(dir / "sub");
  std::ofstream(dir / "X.COO") << "x";
  EXPECT_EQ(store.readAll("A:sub\\..\\X.COO"), "x");  // allowed until confined
  store.confineToDrives();
  for (const char* name :
       {"A:..\\..\\etc\\passwd", "A:sub/../X.COO", "..\\X.COO", "b:../X.COO", "A:../"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(errorOf([&] { store.readAll(name); }), err::BadFileName);
    EXPECT_EQ(errorOf([&] { store.writeAll(name, "y"); }), err::BadFileName);
  }
  EXPECT_EQ(errorOf([&] { store.list("A:..\\*.*"); }), err::BadFileName);
  // A leading separator is still relative to the drive's directory.
  EXPECT_EQ(errorOf([&] { store.readAll("A:/etc/passwd"); }), err::FileNotFound);
  EXPECT_FALSE(fs::exists(dir.parent_path() / "X.COO"));
  // Only a part that is exactly ".." climbs: names with dots in them stay.
  store.writeAll("A:sub/..X", "z");
  EXPECT_EQ(store.readAll("A:SUB\\..x"), "z");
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

TEST_F(FileStoreTest, AFileWithoutWritePermissionIsNeverChanged) {
  // The mode bits decide, so the refusal holds for every user, root too.
  const struct {
    const char* name;
    std::function<void(FileStore&)> change;
  } cases[] = {
      {"replace", [](FileStore& f) { f.writeAll("A:keep.var", "new"); }},
      {"append", [](FileStore& f) { f.appendTo("A:KEEP.VAR", "more"); }},
      {"delete", [](FileStore& f) { f.remove("A:KEEP.VAR"); }},
      {"rename over it",
       [](FileStore& f) {
         f.writeAll("A:OTHER.VAR", "other");
         f.rename("A:OTHER.VAR", "A:KEEP.VAR");
       }},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir);
    fs::create_directory(dir);
    std::ofstream(dir / "KEEP.VAR") << "old";
    ::chmod((dir / "KEEP.VAR").c_str(), 0444);
    EXPECT_EQ(errorOf([&] { c.change(store); }), err::WriteProtected) << c.name;
    EXPECT_EQ(store.readAll("A:KEEP.VAR"), "old") << c.name;
    struct stat st {};
    ASSERT_EQ(::stat((dir / "KEEP.VAR").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u) << c.name;
    for (const auto& e : fs::directory_iterator(dir)) {
      EXPECT_FALSE(e.path().filename().string().starts_with(".")) << c.name;
    }
  }
  // Writable again, it is replaced and keeps its mode.
  ::chmod((dir / "KEEP.VAR").c_str(), 0640);
  store.writeAll("A:KEEP.VAR", "new");
  EXPECT_EQ(store.readAll("A:KEEP.VAR"), "new");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "KEEP.VAR").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(FileStoreTest, OnlyReadableRegularFilesAreRead) {
  std::ofstream(dir / "SECRET.VAR") << "1";
  ::chmod((dir / "SECRET.VAR").c_str(), 0);
  ASSERT_EQ(::mkfifo((dir / "PIPE.VAR").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir / "ZERO.VAR");
  fs::create_symlink("/dev/null", dir / "NULL.VAR");
  fs::create_directory(dir / "FOLDER.VAR");
  const struct {
    const char* name;
    int number;
  } cases[] = {
      {"A:SECRET.VAR", err::CannotRead},  // mode 000, even for root
      {"A:PIPE.VAR", err::CannotRead},    // would block for ever
      {"A:ZERO.VAR", err::CannotRead},    // would read without end
      {"A:NULL.VAR", err::CannotRead},    // reads nothing, but is no file
      {"A:FOLDER.VAR", err::FileNotFound},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf([&] { store.readAll(c.name); }), c.number) << c.name;
    EXPECT_EQ(errorOf([&] { FileStore::MappedFile(store, c.name); }), c.number) << c.name;
  }
  // Nor is anything but a regular file replaced by a save.
  for (const char* name : {"A:PIPE.VAR", "A:ZERO.VAR", "A:FOLDER.VAR"}) {
    EXPECT_EQ(errorOf([&] { store.writeAll(name, "x"); }), err::BadFileName) << name;
  }
  EXPECT_TRUE(fs::is_fifo(dir / "PIPE.VAR"));
  EXPECT_TRUE(fs::is_symlink(dir / "ZERO.VAR"));
}

TEST_F(FileStoreTest, AWriteRemovesTheTemporaryFileAStoppedSaveLeft) {
  for (const char* name : {".ONE.COO.kora-0123abcd.tmp", ".ONE.COO.kora-ffffffff.tmp",
                           ".TWO.COO.kora-0123abcd.tmp", ".ONE.COO.notes"}) {
    std::ofstream(dir / name) << "half";
  }
  store.writeAll("A:one.coo", "1");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Only the leftovers of the file written go; another file's and other
  // hidden files stay.
  EXPECT_EQ(names, (std::vector<std::string>{".ONE.COO.notes",
                                             ".TWO.COO.kora-0123abcd.tmp", "ONE.COO"}));
}

TEST_F(FileStoreTest, AByteOrderMarkAtTheStartIsSkipped) {
  const std::string Bom = "\xEF\xBB\xBF";
  const struct {
    std::string bytes;
    std::string read;
  } cases[] = {
      {Bom + "2\r\n", "2\r\n"},
      {Bom, ""},
      {"2" + Bom + "\r\n", "2" + Bom + "\r\n"},  // only at the start
      {Bom.substr(0, 2) + "2", Bom.substr(0, 2) + "2"},
  };
  for (const auto& c : cases) {
    std::ofstream(dir / "BOM.VAR", std::ios::binary) << c.bytes;
    EXPECT_EQ(store.readAll("A:BOM.VAR"), c.read);
    EXPECT_EQ(FileStore::MappedFile(store, "A:BOM.VAR").bytes(), c.read);
  }
}

// The mapped bytes are those a read gives, under the faults a test makes:
// a file that vanishes, one cut short while read, an empty one; and the
// pages given back are read again as they were.
TEST_F(FileStoreTest, AMappedFileHoldsTheBytesAReadGives) {
  std::string bytes = "\xEF\xBB\xBF";
  for (int i = 0; bytes.size() < 3 * 4096 + 100; ++i) {
    bytes += std::to_string(i) + "\r\n";
  }
  std::ofstream(dir / "BIG.X11", std::ios::binary) << bytes;
  std::ofstream(dir / "EMPTY.X11", std::ios::binary);
  {
    FileStore::MappedFile file(store, "A:big.x11");
    const std::string_view view = file.bytes();
    EXPECT_EQ(view, bytes.substr(3));
    file.release(5000);
    file.release(view.size() + 99);
    EXPECT_EQ(file.bytes(), bytes.substr(3));
    EXPECT_EQ(FileStore::MappedFile(store, "A:EMPTY.X11").bytes(), "");
  }
  for (const std::size_t limit : {std::size_t{0}, std::size_t{2}, std::size_t{4}, std::size_t{5000}}) {
    FileStore::Faults faults;
    faults.readLimit = limit;
    store.injectFaults(faults);
    EXPECT_EQ(FileStore::MappedFile(store, "A:BIG.X11").bytes(), store.readAll("A:BIG.X11"))
        << limit;
  }
  FileStore::Faults faults;
  faults.openError = ENOENT;
  store.injectFaults(faults);
  EXPECT_EQ(errorOf([&] { FileStore::MappedFile(store, "A:BIG.X11"); }), err::FileNotFound);
}

// While a file is mapped, an open to write it over waits (here it is
// refused, since it asks not to wait); once the mapping is gone, it goes
// ahead.
TEST_F(FileStoreTest, AMappedFileIsNotCutShortWhileItIsRead) {
  std::ofstream(dir / "NET.X11", std::ios::binary) << " 1 \r\n 0 \r\n";
  const fs::path path = dir / "NET.X11";
  {
    FileStore::MappedFile file(store, "A:NET.X11");
    if (!file.guarded()) {
      GTEST_SKIP() << "the system keeps no lease on this file";
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(errno, EWOULDBLOCK);
    if (fd >= 0) {
      ::close(fd);
    }
    EXPECT_EQ(file.bytes(), " 1 \r\n 0 \r\n");
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  ::close(fd);
}

TEST_F(FileStoreTest, NamesAreUtf8OnDiskAndCp437InTheProgram) {
  // "DÉMO" as typed: É is 0x90 on the screen.
  store.writeAll("A:D\x90MO.VAR", "1");
  EXPECT_TRUE(fs::exists(dir / "DÉMO.VAR"));
  // A new name is upper case in ASCII; its other letters stay as typed.
  store.writeAll("A:d\x82mo.coo", "2");
  EXPECT_TRUE(fs::exists(dir / "DéMO.COO"));
  // A file named in UTF-8 is found, case-blind in its accented letters too.
  std::ofstream(dir / "vélo.reg") << "3";
  EXPECT_EQ(store.readAll("A:V\x90LO.REG"), "3");
  EXPECT_EQ(store.readAll("A:v\x82lo.reg"), "3");
  fs::create_directory(dir / "Städte");
  store.writeAll(std::string("A:ST\x8e") + "DTE/X.COO", "4");
  EXPECT_TRUE(fs::exists(dir / "Städte" / "X.COO"));
  // A name that is not UTF-8 (as an earlier version wrote them) is taken
  // byte for byte, so such a file is still found.
  std::ofstream(dir / "OLD\x90.PT1") << "5";
  EXPECT_EQ(store.readAll("A:old\x90.pt1"), "5");
  // Listings show the screen's characters.
  std::vector<std::string> names;
  for (const auto& e : store.list("A:*").entries) {
    names.push_back(e.name);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"D\x82MO.COO", "D\x90MO.VAR", "OLD\x90.PT1",
                                      std::string("St\x84") + "dte", "v\x82lo.reg"}));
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

namespace kora {
namespace {

// A set decided by its journal is completed by any settle of the same set
// name, whichever names the caller gives; names the journal may not touch
// are left alone.
TEST_F(FileStoreTest, ASettleCompletesTheSetItsJournalNames) {
  for (const char* name : {"DEMO.L13", "DEMO.D13", "DEMO.X13"}) {
    std::ofstream(dir / name) << "old";
  }
  store.stageWrite("A:DEMO.L13", "new L");
  store.stageWrite("A:DEMO.X13", "new X");
  // A stop after the journal and the first rename: the journal is written
  // as commitSet writes it, the matrix already renamed.
  std::ofstream(dir / ".DEMO.NW1.kora-set") << "R DEMO.X13\nD DEMO.D13\nR DEMO.L13\nR ../OUT\n";
  fs::rename(dir / ".DEMO.X13.kora-new", dir / "DEMO.X13");
  std::ofstream(dir / "OUT.kora-new") << "not the set's";
  // A build of linkage 2 that never reached its journal.
  store.stageWrite("A:DEMO.X12", "undecided");
  store.settleSet("A:DEMO.NW1", {"A:DEMO.X12", "A:DEMO.D12", "A:DEMO.L12"});
  EXPECT_EQ(store.readAll("A:DEMO.X13"), "new X");
  EXPECT_EQ(store.readAll("A:DEMO.L13"), "new L");
  EXPECT_FALSE(store.exists("A:DEMO.D13"));
  EXPECT_FALSE(store.exists("A:DEMO.X12"));
  std::vector<std::string> hidden;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with(".")) {
      hidden.push_back(entry.path().filename().string());
    }
  }
  EXPECT_EQ(hidden, std::vector<std::string>{});
  EXPECT_TRUE(fs::exists(dir / "OUT.kora-new"));
}

TEST_F(FileStoreTest, AStagedWriterKeepsEveryByteInOrderAndTheExactLength) {
  // Pieces small and large (over the megabyte a call) and empty ones, in
  // several writes: the staged file holds them in order and no more, though
  // room was taken ahead while it was written.
  std::string expected;
  std::vector<std::string> parts;
  for (std::size_t k = 0; k < 40; ++k) {
    std::size_t size = k % 7 == 0 ? 0 : k % 5 == 0 ? (std::size_t{3} << 20) + k : 1000 * k + 1;
    std::string part(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
      part[i] = static_cast<char>('a' + (i * 7 + k) % 26);
    }
    parts.push_back(part);
  }
  int steps = 0;
  FileStore::Faults faults;
  faults.beforeStep = [&](const fs::path&) { ++steps; };
  store.injectFaults(faults);
  {
    FileStore::StagedWriter out(store, "A:BIG.X11");
    for (std::size_t k = 0; k < parts.size(); k += 4) {
      std::vector<std::string_view> views(parts.begin() + static_cast<std::ptrdiff_t>(k),
                                          parts.begin() + static_cast<std::ptrdiff_t>(k + 4));
      out.write(views);
      for (const std::string_view v : views) {
        expected += v;
      }
    }
    out.write("end");
    expected += "end";
    out.close();
  }
  EXPECT_EQ(steps, 11);
  const fs::path staged = dir / ".BIG.X11.kora-new";
  EXPECT_EQ(fs::file_size(staged), expected.size());
  std::ifstream in(staged, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_TRUE(bytes == expected);
  store.commitSet("A:BIG.NW1", {"A:BIG.X11"});
  EXPECT_EQ(fs::file_size(dir / "BIG.X11"), expected.size());
}

TEST_F(FileStoreTest, AStagedWriterOnAFullDiskFailsAndTheStagedFileIsDropped) {
  std::ofstream(dir / "NET.X11") << "old";
  FileStore::Faults faults;
  faults.writeError = ENOSPC;
  faults.writesBeforeError = 2;
  store.injectFaults(faults);
  FileStore::StagedWriter out(store, "A:NET.X11");
  out.write("one");
  out.write("two");
  EXPECT_EQ(errorOf([&] { out.write("three"); }), err::DiskFull);
  store.discardStaged("A:NET.X11");
  EXPECT_FALSE(fs::exists(dir / ".NET.X11.kora-new"));
  EXPECT_EQ(store.readAll("A:NET.X11"), "old");
}

}  // namespace
}  // namespace kora
