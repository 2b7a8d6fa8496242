// The disk manual (main-menu key 6) and the help that F1 shows at every
// menu, driven like a user on the headless console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/manual/manual_support.h"

namespace kora::test {
namespace {

// A clock that notes the bottom line at every timed pause: the moment the
// terminal shows the screen between two key reads.
class WatchingClock : public Clock {
 public:
  WatchingClock(Clock& inner, const Screen& screen) : inner_(inner), screen_(screen) {}
  DateTime now() override { return inner_.now(); }
  void sleepMs(int ms) override {
    bottomLines.push_back(screen_.rowUtf8(Screen::Rows));
    inner_.sleepMs(ms);
  }
  std::vector<std::string> bottomLines;

 private:
  Clock& inner_;
  const Screen& screen_;
};

const char* const PageMenu[] = {
    "Page     1   Introduction to KORA",
    "         2   KORA File Structure",
    "         3   KORA Program Operation",
    "         4   Coordinate Files for Map and Region",
    "         5   Variable and Points Files",
    "         6   Network Files",
    "         7   For Further Information",
    "         8   (Reserved for Future Use)",
    "         9   Minimum System Requirements",
    "         0   Programmers' Notes",
};

void expectPageMenu(const Harness& h) {
  ASSERT_EQ(
      h.row(1),
      "6.0       KORA DISK MANUAL                                               KORA/5")
      << h.screenText();
  EXPECT_EQ(h.row(2), std::string(80, '-'));
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(h.row(5 + i), PageMenu[i]);
  }
  EXPECT_EQ(h.row(15), "");
  EXPECT_EQ(h.row(25), "Choose desired option (RETURN for Main Menu):");
  EXPECT_EQ(h.machine().screen.foreground(), 15);
  EXPECT_EQ(h.machine().screen.background(), 6);
  EXPECT_EQ(h.machine().screen.border(), 6);
}

// Page p of the numbered manual: records 25(p-1)+1 to 25(p-1)+22 on rows 1
// to 22, no frame, and only the print question below.
void expectNumberedPage(const Harness& h, int page) {
  const int first = ManualRecordsPerPage * (page - 1) + 1;
  ASSERT_EQ(h.row(1), "record " + std::to_string(first)) << "page " << page << "\n"
                                                         << h.screenText();
  for (int k = 1; k <= ManualShownRows; ++k) {
    EXPECT_EQ(h.row(k), "record " + std::to_string(first + k - 1)) << "page " << page;
  }
  EXPECT_EQ(h.row(23), "");
  EXPECT_EQ(h.row(24), "");
  EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
}

struct ManualFixture : ::testing::Test {
  Harness h;
  void SetUp() override { h.writeFile("KORA.MAN", numberedManual()); }
};

TEST_F(ManualFixture, TheFirstVisitLoadsTheManualAndTheSecondDoesNot) {
  WatchingClock clock(*h.machine().clock, h.machine().screen);
  h.machine().clock = &clock;
  h.startAtMainMenu();
  clock.bottomLines.clear();
  int beeps = h.beeps();
  h.keys("6");
  EXPECT_EQ(clock.bottomLines, std::vector<std::string>{"Loading Disk Manual . . . ."});
  EXPECT_EQ(h.beeps(), beeps + 2);  // the loading message and the option prompt
  expectPageMenu(h);

  h.keys("{RET}");
  ASSERT_TRUE(atMainMenu(h)) << h.screenText();
  EXPECT_EQ(h.machine().screen.background(),
            6);  // the main menu keeps the manual's colours

  // The file is no longer needed: the pages stay loaded for the run.
  std::filesystem::remove(h.dir() / "KORA.MAN");
  clock.bottomLines.clear();
  beeps = h.beeps();
  h.keys("6");
  EXPECT_TRUE(clock.bottomLines.empty());
  EXPECT_EQ(h.beeps(), beeps + 1);
  expectPageMenu(h);
}

TEST_F(ManualFixture, EveryPageKeyShowsItsPageAndAnyOtherKeyPageTen) {
  h.startAtMainMenu();
  h.keys("6");
  // 0, and every key that is not a digit, is page 10: records 226 to 247.
  for (const char* key : {"0", "x", "{F10}", " "}) {
    h.keys(key);
    expectNumberedPage(h, 10);
    h.keys("n");
    expectPageMenu(h);
  }
  // After another subsystem, a second visit takes every page.
  h.keys("{RET}");
  h.keys("1");
  h.keys("{RET}");
  h.keys("6");
  for (int page = 1; page <= 9; ++page) {
    h.keys(std::to_string(page));
    expectNumberedPage(h, page);
    h.keys("N");
  }
  expectPageMenu(h);
}

TEST_F(ManualFixture, APageHasNoFrameAndItsPrintQuestionPrintsIt) {
  h.startAtMainMenu();
  h.keys("6");
  int beeps = h.beeps();
  h.keys("3");
  // One beep: the print question is the only prompt, and nothing of the
  // frame is left on the page.
  EXPECT_EQ(h.beeps(), beeps + 1);
  EXPECT_NE(h.row(2), std::string(80, '-'));
  expectNumberedPage(h, 3);
  h.keys("y");
  expectPageMenu(h);
  const std::string& printed = h.printer().output;
  ASSERT_FALSE(printed.empty());
  EXPECT_TRUE(printed.starts_with("record 51\nrecord 52\n")) << printed;
  EXPECT_NE(printed.find("record 72\n\n\n\n"), std::string::npos);  // rows 23-25 blank
}

// A missing or short manual is reported on the bottom line and the main
// menu comes back; once the file is there, the next visit loads it.
TEST(ManualFile, AMissingOrShortFileIsReportedAndTriedAgainLater) {
  struct Case {
    bool present;
    std::string bytes;
    const char* message;
  } cases[] = {
      {false, "", "The disk manual KORA.MAN was not found.  Press any key."},
      {true, numberedManual(ManualRecordCount - 1) + "short",
       "The disk manual KORA.MAN is incomplete.  Press any key."},
      {true, "", "The disk manual KORA.MAN is incomplete.  Press any key."},
  };
  for (const Case& c : cases) {
    Harness h;
    if (c.present) {
      h.writeFile("KORA.MAN", c.bytes);
    }
    h.startAtMainMenu();
    h.keys("6");
    EXPECT_EQ(h.row(25), c.message) << h.screenText();
    EXPECT_TRUE(
        h.row(1).starts_with("          VELDMARK (KORA)"));  // the menu stays behind
    h.keys("x");
    ASSERT_TRUE(atMainMenu(h)) << h.screenText();

    h.writeFile("KORA.MAN", numberedManual() + "more records are never read");
    h.keys("6");
    expectPageMenu(h);
    h.keys("0");
    expectNumberedPage(h, 10);
  }
}

// A file edited by hand with line ends in its records still shows every
// record on its own row.
TEST(ManualFile, LineEndsInARecordDoNotMoveThePage) {
  Harness h;
  std::string bytes = numberedManual();
  const std::size_t record226 = 225 * ManualRecordLength;
  bytes.replace(record226, 14, "record 226\r\r\r\n");
  h.writeFile("KORA.MAN", bytes);
  h.startAtMainMenu();
  h.keys("60");
  expectNumberedPage(h, 10);
}

// Bytes that an editor takes for a byte-order mark are the first three
// characters of record 1: no record after it moves.
TEST(ManualFile, AByteOrderMarkIsReadAsPartOfTheFirstRecord) {
  Harness h;
  std::string bytes = numberedManual();
  bytes.replace(0, 3, "\xEF\xBB\xBF");
  h.writeFile("KORA.MAN", bytes);
  h.startAtMainMenu();
  h.keys("61");
  EXPECT_EQ(h.row(1), "∩╗┐ord 1") << h.screenText();
  EXPECT_EQ(h.row(2), "record 2");
  EXPECT_EQ(h.row(22), "record 22");
}

TEST(ManualFile, ADirectoryInThePlaceOfTheFileIsReportedLikeAMissingFile) {
  Harness h;
  std::filesystem::create_directory(h.dir() / "KORA.MAN");
  h.startAtMainMenu();
  h.keys("6");
  EXPECT_EQ(h.row(25), "The disk manual KORA.MAN was not found.  Press any key.");
  h.keys("x");
  EXPECT_TRUE(atMainMenu(h));
}

// The section label of a menu picks the page that F1 shows.
TEST(MenuHelp, EachMenuHasThePageOnItsSubsystem) {
  const struct {
    const char* label;
    int page;
  } cases[] = {
      {"", 1},    {"6.0", 1},  {"1.0", 4}, {"1.1", 4},  {"1.2", 4}, {"1.25", 4},
      {"1.3", 5}, {"1.33", 5}, {"1.4", 5}, {"1.42", 5}, {"1.5", 6}, {"1.52", 6},
      {"2.0", 3}, {"2.2", 3},  {"3.0", 3}, {"4.0", 3},  {"4.3", 3}, {"5.4", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(helpPageFor(c.label), c.page) << c.label;
  }
}

// Every cell (character and colours), the cursor and the border.
struct ScreenState {
  explicit ScreenState(const Screen& s)
      : cursorRow(s.cursorRow()),
        cursorCol(s.cursorCol()),
        fg(s.foreground()),
        bg(s.background()),
        border(s.border()) {
    for (int r = 1; r <= Screen::Rows; ++r) {
      for (int c = 1; c <= Screen::Cols; ++c) {
        cells.push_back(s.cell(r, c));
      }
    }
  }
  bool operator==(const ScreenState&) const = default;
  std::vector<Cell> cells;
  int cursorRow, cursorCol, fg, bg, border;
};

// F1 at a menu shows the page on that menu's subsystem; any key puts the
// menu back exactly as it was, and the menu goes on reading its keys.
TEST(MenuHelp, F1AtAMenuShowsItsPageAndAnyKeyBringsTheMenuBack) {
  const struct {
    const char* name;
    const char* keys;  // from the main menu to the menu
    int page;
    const char* title;  // of the menu, row 1
    const char* next;   // a key the menu then takes, and the title it leads to
    const char* nextTitle;
  } cases[] = {
      {"main menu", "", 1, "          VELDMARK (KORA)", "6",
       "6.0       KORA DISK MANUAL"},
      {"geobase", "1", 4, "1.0       GEOBASE FORMATION", "{RET}",
       "          VELDMARK (KORA)"},
      {"coordinates", "12ADEMOSET\n", 4, "1.2       MAP COORDINATES", "{RET}",
       "1.0       GEOBASE"},
      {"variables", "13ADEMOSET\n", 5, "1.3       VARIABLE FILES", "{RET}",
       "1.0       GEOBASE"},
      {"points", "14ADEMOSET\n", 5, "1.4       POINTS FILES", "{RET}",
       "1.0       GEOBASE"},
      {"networks", "15ADEMOSET\n", 6, "1.5       NETWORK FILES", "{RET}",
       "1.0       GEOBASE"},
      {"search", "2", 3, "2.0       SPATIAL SEARCH", "{RET}",
       "          VELDMARK (KORA)"},
      {"analysis", "3", 3, "3.0       LINEAR REGRESSION", "{RET}",
       "          VELDMARK (KORA)"},
      {"location", "4", 3, "4.0       OPTIMUM LOCATION", "{RET}",
       "          VELDMARK (KORA)"},
      {"page menu", "6", 1, "6.0       KORA DISK MANUAL", "2",
       "                          KORA FILE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    copyDemoset(h);
    h.startAtMainMenu();
    h.keys(c.keys);
    ASSERT_TRUE(h.row(1).starts_with(c.title)) << h.screenText();
    const ScreenState before(h.machine().screen);
    const std::string manual = sourceBytes("data/KORA.MAN");
    const auto record = static_cast<std::size_t>(ManualRecordsPerPage * (c.page - 1));
    h.keys("{F1}");
    EXPECT_EQ(h.machine().screen.rowText(1),
              manual.substr(record * ManualRecordLength, ManualRecordLength) + " ");
    EXPECT_EQ(
        h.machine().screen.rowText(22),
        manual.substr((record + 21) * ManualRecordLength, ManualRecordLength) + " ");
    EXPECT_EQ(h.row(25), "Do you want to print the screen -- Y/N?");
    EXPECT_EQ(h.machine().screen.background(), 6);
    h.keys("x");
    EXPECT_TRUE(ScreenState(h.machine().screen) == before) << h.screenText();
    h.keys(c.next);
    EXPECT_TRUE(h.row(1).starts_with(c.nextTitle)) << h.screenText();
  }
}

TEST(MenuHelp, WithoutTheManualF1SaysSoAndTheMenuComesBack) {
  Harness h;
  h.startAtMainMenu();
  h.keys("1");
  const ScreenState before(h.machine().screen);
  h.keys("{F1}");
  EXPECT_EQ(h.row(25), "The disk manual KORA.MAN was not found.  Press any key.");
  EXPECT_EQ(
      h.row(1),
      "1.0       GEOBASE FORMATION                                              KORA/5");
  h.keys("x");
  EXPECT_TRUE(ScreenState(h.machine().screen) == before) << h.screenText();
}

// F2 at the geobase menu asks for the drive and filename again: the next
// option works on the other map, not on the coordinates still held.
TEST(GeobaseMenu, F2ChangesTheMap) {
  Harness h;
  copyDemoset(h);
  std::filesystem::create_directory(h.dir() / "other");
  h.writeFile("other/TOWN.COO",
              " 3             3 \r\n 1             0             0 \r\n"
              " 2             4             0 \r\n 3             0             3 \r\n"
              " 1            mi\r\n");
  h.startAtMainMenu();
  h.keys("12ADEMOSET\n1");
  ASSERT_TRUE(h.row(1).starts_with("1.21      LIST OF MAP COORDINATES IN A:DEMOSET.COO "))
      << h.screenText();
  h.keys("nn{RET}");
  ASSERT_TRUE(h.row(1).starts_with("1.0       GEOBASE FORMATION")) << h.screenText();

  h.keys("{F2}");
  EXPECT_EQ(h.row(25), "Enter the drive where your data files are located:");
  h.keys("B");
  h.line("other/TOWN");
  EXPECT_EQ(h.row(25), "Choose desired option (RETURN for Main Menu):");
  EXPECT_EQ(h.session().state.dataFilePrefix, "B:other/TOWN");

  h.keys("21");
  EXPECT_TRUE(
      h.row(1).starts_with("1.21      LIST OF MAP COORDINATES IN B:other/TOWN.COO "))
      << h.screenText();
  EXPECT_EQ(h.row(7), "         1         0.00        0.00") << h.screenText();
  EXPECT_EQ(h.row(9), "         3         0.00        3.00");
  EXPECT_EQ(h.row(10), "");
}

}  // namespace
}  // namespace kora::test
