/*
 * Exercises the web front end's folder helpers: which names a browser may use, which files count
 * as printouts, and how a folder is copied, listed, uploaded into and zipped. The name and
 * printout tests work on strings alone. The FolderTest cases each get a fresh temporary directory,
 * fill it through write() and lose it in TearDown. The zip case also needs python3 on the path,
 * because a reader independent of this code judges the archive.
 */
#include "frontends/web/session_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace kora::web {
namespace {

namespace fs = std::filesystem;

TEST(PlainFileName, OnlyNamesDirectlyInTheFolder) {
  for (const char* good :
       {"DEMOSET.DAT", "wards.geojson", "my_town-2.shp", "KORA.PRN", "a"}) {
    EXPECT_TRUE(plainFileName(good)) << good;
  }
  for (const char* bad :
       {"", "..", "..\\..\\etc", "../etc/passwd", "/etc/passwd", "A:X.DAT", "sub/X.DAT",
        "x..y", ".hidden", "a b", "caf\xc3\xa9", "x%2e%2e", "C:\\KORA.PRN"}) {
    EXPECT_FALSE(plainFileName(bad)) << bad;
  }
  // 64 characters is the longest name accepted; the next line shows that one more is refused.
  EXPECT_TRUE(plainFileName(std::string(64, 'x')));
  EXPECT_FALSE(plainFileName(std::string(65, 'x')));
}

TEST(Printouts, TheTextPrintoutAndTheSavedMaps) {
  EXPECT_TRUE(isPrintout("KORA.PRN"));
  EXPECT_TRUE(isPrintout("kora.prn"));
  EXPECT_TRUE(isPrintout("KORA-260102-0900-1.png"));
  // A map printout needs something between the dash and the extension.
  EXPECT_FALSE(isPrintout("KORA-.png"));
  EXPECT_FALSE(isPrintout("DEMOSET.COO"));
  // Only printouts carry the "printout" key; other files leave it out instead of sending false.
  // The quote inside the second name must come out escaped for the JSON to stay valid.
  EXPECT_EQ(filesJson({{"KORA.PRN", 12}, {"A\"B", 1}}),
            "[{\"name\":\"KORA.PRN\",\"size\":12,\"printout\":true},"
            "{\"name\":\"A\\\"B\",\"size\":1}]");
}

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the template must be a writable string,
    // and afterwards it holds the real directory name.
    std::string base = (fs::temp_directory_path() / "kora-web-XXXXXX").string();
    ASSERT_NE(::mkdtemp(base.data()), nullptr);
    dir = base;
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  fs::path dir;
};

TEST_F(FolderTest, ACopyHoldsTheFilesAndFoldersButNoLinks) {
  write(dir / "from" / "DEMOSET.COO", "coo");
  write(dir / "from" / "maps" / "TOWN.REG", "reg");
  write(dir / "secret", "outside");
  fs::create_symlink(dir / "secret", dir / "from" / "LINK.DAT");
  // This link leads back to the directory above the copied one, so a copy that followed it would
  // descend into itself.
  fs::create_directory_symlink(dir, dir / "from" / "up");
  ASSERT_TRUE(copyFolder(dir / "from", dir / "to"));
  const auto files = folderFiles(dir / "to");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "DEMOSET.COO");
  EXPECT_EQ(files[1].name, "maps/TOWN.REG");
  EXPECT_EQ(files[1].size, 3u);
  // symlink_status looks at the link itself; a plain exists() follows it and would miss a copied
  // link whose target is gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "to" / "LINK.DAT")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "to" / "up")));
}

TEST_F(FolderTest, AnUploadReplacesTheFileOfItsNameInAnyCase) {
  write(dir / "Town.Dat", "old");
  EXPECT_EQ(uploadName(dir, "TOWN.DAT"), "Town.Dat");
  EXPECT_EQ(uploadName(dir, "town.dat"), "Town.Dat");
  EXPECT_EQ(uploadName(dir, "TOWN.COO"), "TOWN.COO");
}

TEST(Zip, KnownChecksums) {
  EXPECT_EQ(crc32(""), 0u);
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST_F(FolderTest, TheFolderAsAZipThatAnotherReaderOpens) {
  write(dir / "KORA.PRN", "printed\r\n");
  // The explicit length keeps the leading zero byte, at which a plain literal would end.
  write(dir / "maps" / "X.COO", std::string("\0\1\2\xff", 4));
  write(dir / "EMPTY.DAT", "");
  const auto zip = zipFolder(dir);
  ASSERT_TRUE(zip);
  EXPECT_EQ(zip->substr(0, 4), "PK\3\4");
  // The archive goes beside the folder, not into it, so TearDown does not delete it and the test
  // removes it itself.
  const fs::path file = dir.parent_path() / (dir.filename().string() + ".zip");
  std::ofstream(file, std::ios::binary) << *zip;
  // Python's own zip reader checks every entry's checksum.
  const std::string command =
      "python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
      "assert z.testzip() is None; "
      "print(';'.join(i.filename + '=' + z.read(i).hex() for i in z.infolist()))\" " +
      file.string();
  std::FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buf[512] = {};
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, pipe);
  const int status = ::pclose(pipe);
  fs::remove(file);
  EXPECT_EQ(status, 0);
  // Entries are expected in name order, with subfolder names joined by a forward slash and the
  // contents shown as hex.
  EXPECT_EQ(std::string(buf, n),
            "EMPTY.DAT=;KORA.PRN=7072696e7465640d0a;maps/X.COO=000102ff\n");
}

}  // namespace
}  // namespace kora::web
