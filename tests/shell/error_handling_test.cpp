// Raised errors reach the handler in force: the technical-problem screen,
// or the geobase handler's message and the place it continues at.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "shell/error_trap.h"
#include "shell/errors.h"
#include "shell/file_naming.h"
#include "shell/screen_ops.h"
#include "tests/harness/harness.h"

namespace kora::test {
namespace {

// The tests below put their own functions into the menu entries they use, so each decides exactly
// what is raised and where.
Harness::Config bare() {
  Harness::Config c;
  c.wire = false;
  return c;
}

TEST(ErrorTrap, ShowsTheTechnicalProblemScreenAndEnds) {
  Harness h(bare());
  // The entry's index is the main-menu key that runs it. The number and the location passed to
  // raiseError both reappear on row 14 of the screen.
  h.session().mainMenuEntries[3] = [](Session& s) {
    s.state.sectionLabel = "3.1";
    raiseError(err::SubscriptOutOfRange, 3120);
  };
  h.startAtMainMenu();
  h.keys("3");
  // Error 9 ends the program with status 1, whereas the file errors in the next test, raised the
  // same way from the same entry, leave it running.
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.exitStatus(), 1);
  EXPECT_EQ(h.row(7), "                   A TECHNICAL PROBLEM . . . .");
  EXPECT_EQ(h.row(10),
            "It appears that there is some unanticipated difficulty in running");
  EXPECT_EQ(h.row(13),
            "printer, etc.) and the software (particularly the operating system).");
  EXPECT_EQ(h.row(14), "ERROR NUMBER  9 IN LINE 3120");
  EXPECT_EQ(h.row(15),
            "For further information, send complete details of your system to:");
  EXPECT_EQ(h.row(16), "");
}

TEST(ErrorTrap, FileErrorsAreReportedInPlainWordsAndTheRunGoesOn) {
  const struct {
    int number;
    const char* message;
  } cases[] = {
      {53, "Specified file(s) not found on drive A:.  Press any key."},
      {61, "Disk full -- cannot save this file.  Press any key."},
      {62, "File has insufficient data.  Press any key."},
      {64, "Not a legitimate filename.  Press any key."},
      {70, "Disk write protected -- cannot save file.  Press any key."},
      {57, "Error number  57 in line  3120.  Press any key."},
  };
  for (const auto& c : cases) {
    Harness h(bare());
    // A static local can be used in the lambda without a capture. Its initialiser runs only once,
    // so the number has to be assigned separately in each round.
    static int number = 0;
    number = c.number;
    h.session().mainMenuEntries[3] = [](Session& s) {
      s.state.sectionLabel = "3.1";
      s.state.defaultDrive = "A:";
      raiseError(number, 3120);
    };
    h.startAtMainMenu();
    h.keys("3");
    ASSERT_FALSE(h.ended()) << c.number;
    EXPECT_EQ(h.row(25), c.message);
    h.keys(" ");
    EXPECT_EQ(h.row(25), "Choose desired option:") << c.number;
  }
}

TEST(ErrorTrap, ExceptionsWithoutANumberStillEndOnTheScreen) {
  // Neither exception carries a number or a location. Running out of memory is shown as 7, the
  // other as 51, and the line is 0 for both.
  const struct {
    void (*raise)();
    const char* line;
  } cases[] = {
      {[] { throw std::bad_alloc(); }, "ERROR NUMBER  7 IN LINE 0"},
      {[] { throw std::runtime_error("x"); }, "ERROR NUMBER  51 IN LINE 0"},
  };
  for (const auto& c : cases) {
    Harness h(bare());
    auto raise = c.raise;
    h.session().mainMenuEntries[2] = [raise](Session&) { raise(); };
    h.startAtMainMenu();
    h.keys("2");
    ASSERT_TRUE(h.ended());
    EXPECT_EQ(h.exitStatus(), 1);
    EXPECT_EQ(h.row(14), c.line);
  }
}

TEST(GeobaseHandler, MessagesForEachError) {
  // The function is called directly with a bare state, of which only the drive is filled in, as
  // the message for error 53 names it. The texts end without "Press any key.", which the screen
  // tests see after them.
  RunState state;
  state.defaultDrive = "A:";
  const struct {
    NumberedError error;
    const char* message;
  } cases[] = {
      {{53, 1}, "Specified file(s) not found on drive A:."},
      {{61, 1}, "Disk full -- cannot save this file."},
      {{62, 1}, "File has insufficient data."},
      {{64, 1}, "Not a legitimate filename."},
      {{70, 1}, "Disk write protected -- cannot save file."},
      {{75, 1}, "File cannot be opened for reading."},
      {{6, 2310}, "Error number  6 in line  2310."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(geobaseErrorMessage(state, c.error), c.message);
  }
}

// A geobase-like menu for the handler's tests: it shows its label and
// raises a file error on key 1.
void fakeMenu(Session& s, const char* label) {
  // The label also goes into the title, so a test can tell from row 1 which menu was reached.
  s.state.sectionLabel = label;
  s.state.sectionTitle = std::string("MENU ") + label;
  for (;;) {
    drawScreenFrame(s);
    s.state.optionLimit = 2;
    // A false result means the menu was left with RETURN. It ends the loop and goes back to the
    // caller.
    if (!readMainLevelOption(s)) {
      return;
    }
    if (s.state.optionChosen == 1) {
      s.state.sectionLabel = "1.42";  // no place of its own
      // No test writes this file, so the read raises error 53 and control leaves the loop at once.
      // The section label set just before stays in force, and the place to continue is chosen by
      // it.
      readDataFile(s, dataFileName(s, "PTX"), 4210);
    }
    if (s.state.optionChosen == 2) {
      s.state.sectionLabel = "1.24";
      readDataFile(s, dataFileName(s, "ICX"), 2410);
    }
  }
}

TEST(GeobaseHandler, ReportsAndContinuesAtThePlaceOfTheSection) {
  Harness h(bare());
  Session& s = h.session();
  // ensureStem asks for the drive and the stem only while they are not set. The questions
  // therefore show whether the handler has emptied them.
  s.mainMenuEntries[1] = [](Session& ss) {
    ensureStem(ss);
    fakeMenu(ss, "1.0");
  };
  // The same function serves as the menu entry and as the geobase menu, the place to go when no
  // continue place fits the label.
  s.geobaseMenu = s.mainMenuEntries[1];
  // The flag tells whether the label is a prefix. With false it must match exactly; with true
  // "1.2" also fits "1.24", so both places apply to the error raised by key 2.
  addContinuePlace(s, "1.24", false, [](Session& ss) { fakeMenu(ss, "1.24 again"); });
  addContinuePlace(s, "1.2", true, [](Session& ss) { fakeMenu(ss, "1.2 menu"); });
  h.startAtMainMenu();
  h.keys("1");
  h.keys("A");
  h.line("DEMO");
  EXPECT_EQ(s.state.dataFilePrefix, "A:DEMO");
  // The handler is switched on by hand once the prefix is set; the fake menus do not do it
  // themselves.
  s.state.errorHandlerInForce = ErrorHandler::GeobaseFileErrors;

  // "1.24" has a place of its own, tested before the prefix "1.2".
  h.keys("2");
  EXPECT_EQ(h.row(25), "Specified file(s) not found on drive A:.  Press any key.");
  h.keys(" ");
  // The title starts in column 11, after the section label, and "MENU 1.24 again" is 15 characters
  // long. A prefix match would have shown "MENU 1.2 menu".
  EXPECT_EQ(h.row(1).substr(10, 15), "MENU 1.24 again") << h.screenText();
  EXPECT_EQ(s.state.dataFilePrefix, "A:DEMO");

  // "1.42" has none: the drive and stem are emptied, the geobase menu is
  // shown, and it asks for them again.
  h.keys("1");
  EXPECT_EQ(h.row(25), "Specified file(s) not found on drive A:.  Press any key.");
  h.keys(" ");
  EXPECT_EQ(s.state.dataFilePrefix, "");
  EXPECT_EQ(s.state.defaultStem, "");
  EXPECT_EQ(h.row(25), "Enter the drive where your data files are located:");
  h.keys("B");
  h.line("OTHER");
  EXPECT_EQ(s.state.dataFilePrefix, "B:OTHER");
  // RETURN at the geobase menu goes back to the main menu.
  h.keys("{RET}");
  EXPECT_EQ(h.row(25), "Choose desired option:");
}

TEST(GeobaseHandler, AnErrorOutsideTheGeobaseEndsAtTheGeobaseMenu) {
  Harness h(bare());
  Session& s = h.session();
  s.geobaseMenu = [](Session& ss) {
    ensureStem(ss);
    fakeMenu(ss, "1.0");
  };
  // The entry belongs to section 2.1 and no continue places are added in this test, so the geobase
  // menu is the only place left to go.
  s.mainMenuEntries[2] = [](Session& ss) {
    ss.state.errorHandlerInForce = ErrorHandler::GeobaseFileErrors;
    ensurePrefix(ss);
    ss.state.sectionLabel = "2.1";
    raiseError(err::InputPastEnd, 5110);
  };
  // With the prefix already set, ensurePrefix has nothing to ask and key 2 leads straight to the
  // error.
  s.state.defaultDrive = "A:";
  s.state.defaultStem = "DEMO";
  s.state.dataFilePrefix = "A:DEMO";
  h.startAtMainMenu();
  h.keys("2");
  EXPECT_EQ(h.row(25), "File has insufficient data.  Press any key.");
  h.keys(" ");
  // The drive was set before the error, so being asked for it shows both that the geobase menu was
  // entered and that the handler had emptied the drive and stem.
  EXPECT_EQ(h.row(25), "Enter the drive where your data files are located:");
}

}  // namespace
}  // namespace kora::test
