// The first answers a new user gives, on the whole program: slips at the
// drive and filename questions never end the run.
#include <gtest/gtest.h>

#include "tests/harness/harness.h"

namespace kora::test {
namespace {

TEST(FirstAnswers, ReturnForTheFilenameThenAMissingMapEndAtAMenu) {
  for (const char* option : {"1", "2", "3"}) {  // geobase options 1.1, 1.2, 1.3
    Harness h;
    h.startAtMainMenu();
    h.keys("1");
    h.keys(option);
    h.keys("A");
    const int beeps = h.beeps();
    h.keys("{RET}");  // an empty filename is asked again
    ASSERT_FALSE(h.ended()) << option << h.screenText();
    EXPECT_EQ(h.beeps(), beeps + 1) << option;
    EXPECT_EQ(h.row(25), "Enter the default path/filename (no extension): ?") << option;
    h.line("NOSUCH");
    if (std::string(option) == "1") {
      h.keys("y");  // option 1.1 reads its input file once the user is ready
    } else if (std::string(option) == "3") {
      h.keys("2");  // the variables menu: editing reads the variable file
    }
    ASSERT_FALSE(h.ended()) << option << h.screenText();
    EXPECT_EQ(h.row(25), "Specified file(s) not found on drive A:.  Press any key.")
        << option;
    h.keys(" ");
    if (std::string(option) == "1") {
      // Option 1.1 starts again, where N leaves it.
      EXPECT_EQ(h.row(25), "Are you ready to proceed -- Y/N?");
      h.keys("N");
    }
    ASSERT_FALSE(h.ended()) << option << h.screenText();
    EXPECT_NE(h.row(25).find("Choose desired option"), std::string::npos)
        << option << h.screenText();
  }
}

TEST(FirstAnswers, ADriveKeyNoFileNameCanHoldIsReportedNotFatal) {
  Harness h;
  h.startAtMainMenu();
  h.keys("1");
  h.keys("2");
  h.keys("?");
  h.line("DEMO");
  ASSERT_FALSE(h.ended()) << h.screenText();
  EXPECT_EQ(h.row(25), "Not a legitimate filename.  Press any key.");
}

}  // namespace
}  // namespace kora::test
