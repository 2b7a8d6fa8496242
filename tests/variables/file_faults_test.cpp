// Faults of the file layer under a user's dialogue: each is reported with
// the handler's message, the variables menu comes back, and the file on
// disk is as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "tests/variables/variables_test_support.h"

namespace kora::test {
namespace {

const std::string PopArea =
    " 2 , 3 \r\n\"POP\"\r\n\"AREA\"\r\n 120 , 4.5 \r 80 , 4.4 \r 45 , 1.25 ";

// Edits region 1 of POP and answers yes to the save.
void editAndSave(Harness& h) {
  h.keys("2");
  h.keys("y");
  h.line("1");
  h.line("1");
  h.line("999");
  h.keys("nn");
  h.keys("Y");
}

TEST(FileFaults, EachIsReportedAndTheOldFileLeftAsItWas) {
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    std::function<void(Harness&)> fault;  // made before the option runs
    bool saving;                          // the fault meets the save, not the read
    const char* message;
    bool fileKept;  // DEMO.VAR still holds PopArea
  } cases[] = {
      {"disk full",
       [](Harness& h) {
         FileStore::Faults f;
         f.writeError = ENOSPC;
         h.machine().files.injectFaults(f);
       },
       true, "Disk full -- cannot save this file.  Press any key.", true},
      {"write permission refused",
       [](Harness& h) { fs::permissions(h.dir() / "DEMO.VAR", fs::perms::owner_read); },
       true, "Disk write protected -- cannot save file.  Press any key.", true},
      {"vanished between listing and opening",
       [](Harness& h) {
         FileStore::Faults f;
         f.openError = ENOENT;
         h.machine().files.injectFaults(f);
       },
       false, "Specified file(s) not found on drive A:.  Press any key.", true},
      {"a directory in its place",
       [](Harness& h) {
         fs::remove(h.dir() / "DEMO.VAR");
         fs::create_directory(h.dir() / "DEMO.VAR");
       },
       false, "Specified file(s) not found on drive A:.  Press any key.", false},
      {"a special file in its place",
       [](Harness& h) {
         fs::remove(h.dir() / "DEMO.VAR");
         ::mkfifo((h.dir() / "DEMO.VAR").c_str(), 0644);
       },
       false, "File cannot be opened for reading.  Press any key.", false},
      {"a short read",
       [](Harness& h) {
         FileStore::Faults f;
         f.readLimit = 20;
         h.machine().files.injectFaults(f);
       },
       false, "File has insufficient data.  Press any key.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.writeFile("DEMO.VAR", PopArea);
    openVariablesMenu(h);
    c.fault(h);
    if (c.saving) {
      editAndSave(h);
    } else {
      h.keys("2");
    }
    EXPECT_EQ(h.row(25), c.message) << h.screenText();
    h.keys(" ");
    EXPECT_TRUE(atVariablesMenu(h)) << h.screenText();
    h.machine().files.injectFaults({});
    if (c.fileKept) {
      EXPECT_EQ(h.fileBytes("DEMO.VAR"), PopArea);
    }
    // Nothing half-written is left beside the file.
    for (const auto& entry : fs::directory_iterator(h.dir())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
  }
}

}  // namespace
}  // namespace kora::test
