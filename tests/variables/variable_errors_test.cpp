// A missing or short file is a file error: whichever handler is in force,
// a plain message and the variables menu again; the run never ends on it.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/screen_ops.h"
#include "tests/variables/variables_test_support.h"

namespace kora::test {
namespace {

const std::string ShortFile =
    " 2 , 3 \r\n\"POP\"\r\n\"AREA\"\r\n 120 , 4.5 \r 80 , 2 \r 45 ";

struct Case {
  const char* what;
  const char* option;
  const char* file;  // the name of the file given, or nullptr
  std::string bytes;
  const char* message;  // the geobase handler's message
};

const Case Cases[] = {
    {"editing, no file", "2", nullptr, "",
     "Specified file(s) not found on drive A:.  Press any key."},
    {"editing, short file", "2", "DEMO.VAR", ShortFile,
     "File has insufficient data.  Press any key."},
    {"statistics, no file", "3", nullptr, "",
     "Specified file(s) not found on drive A:.  Press any key."},
    {"statistics, short file", "3", "DEMO.VAR", ShortFile,
     "File has insufficient data.  Press any key."},
    {"creation, no region file", "1", nullptr, "",
     "Specified file(s) not found on drive A:.  Press any key."},
    {"creation, empty region file", "1", "DEMO.REG", "  ",
     "File has insufficient data.  Press any key."},
};

TEST(VariableErrors, UnderEitherHandlerTheVariablesMenuComesBack) {
  for (const ErrorHandler handler :
       {ErrorHandler::ProgramWideTrap, ErrorHandler::GeobaseFileErrors})
    for (const Case& c : Cases) {
      SCOPED_TRACE(c.what);
      Harness h;
      if (c.file != nullptr) {
        h.writeFile(c.file, c.bytes);
      }
      h.session().geobaseMenu = [](Session& s) {
        s.state.sectionLabel = "1.0";
        s.state.sectionTitle = "GEOBASE STAND-IN";
        drawScreenFrame(s);
        waitForAnyKey(s);
      };
      openVariablesMenu(h);
      h.session().state.errorHandlerInForce = handler;
      h.keys(c.option);
      EXPECT_EQ(h.row(25), c.message);
      h.keys(" ");
      EXPECT_TRUE(atVariablesMenu(h)) << h.screenText();
      EXPECT_EQ(h.session().state.dataFilePrefix, "A:DEMO");
      // The file the option was reading is as it was.
      if (c.file != nullptr) {
        EXPECT_EQ(h.fileBytes(c.file), c.bytes);
      }
      // Leaving the menu the run continued at goes on to the geobase menu.
      h.keys("{RET}");
      EXPECT_EQ(h.row(1).substr(0, 26), "1.0       GEOBASE STAND-IN");
    }
}

TEST(VariableErrors, ASaveOverAReadOnlyFileIsRefusedAndTheFileKept) {
  const std::string popArea =
      " 2 , 3 \r\n\"POP\"\r\n\"AREA\"\r\n 120 , 4.5 \r 80 , 4.4 \r 45 , 1.25 ";
  Harness h;
  h.writeFile("DEMO.VAR", popArea);
  // Made read-only by its owner: refused for every user, root included.
  const std::filesystem::path file = h.dir() / "DEMO.VAR";
  std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  openVariablesMenu(h);
  h.session().state.errorHandlerInForce = ErrorHandler::GeobaseFileErrors;
  h.keys("2");
  h.keys("y");
  h.line("1");
  h.line("1");
  h.line("999");
  h.keys("nn");
  h.keys("Y");
  EXPECT_EQ(h.row(25), "Disk write protected -- cannot save file.  Press any key.");
  h.keys(" ");
  EXPECT_TRUE(atVariablesMenu(h)) << h.screenText();
  EXPECT_EQ(h.fileBytes("DEMO.VAR"), popArea);
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                std::filesystem::perms::others_read);
}

}  // namespace
}  // namespace kora::test
