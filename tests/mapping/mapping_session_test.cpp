// The mapping session driven like a user: the introduction, loading, the
// overlay question, the base map specification and the end questions.
#include <gtest/gtest.h>

#include "mapping/map_session.h"
#include "tests/mapping/mapping_fixture.h"

namespace kora::test {
namespace {

void expectMainMenu(const Harness& h) {
  EXPECT_EQ(h.row(1).substr(0, 25), "          VELDMARK (KORA)") << h.screenText();
}

TEST(MapTitle, KeepsThirtySixCharactersWithABlankEachSide) {
  const std::string six = "ABCDEF";
  const std::string thirtySix = six + six + six + six + six + six;
  struct Case {
    std::string typed, shown;
  } cases[] = {
      {"", ""},
      {"River town", " River town "},
      {thirtySix, " " + thirtySix + " "},
      {thirtySix + "WXYZ", " " + thirtySix + " "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mapTitle(c.typed), c.shown) << c.typed;
  }
}

TEST(MappingSession, IntroductionInMappingColoursAndNoGoesBack) {
  MappingRun run;
  Harness& h = run.h;
  h.keys("5");
  ASSERT_EQ(h.row(1).substr(0, 17), "5.0       MAPPING") << h.screenText();
  EXPECT_EQ(h.row(5),
            "KORA can produce eight different kinds of maps, including a base map");
  EXPECT_EQ(h.row(9), "          (a)  variables");
  EXPECT_EQ(h.row(19),
            "the first set of points or network if more than one is displayed).");
  EXPECT_EQ(h.row(25), "Do you want to proceed -- Y/N?");
  EXPECT_EQ(h.machine().screen.foreground(), 0);
  EXPECT_EQ(h.machine().screen.background(), 7);
  h.keys("n");
  expectMainMenu(h);
}

TEST(MappingSession, AnyKeyButNProceedsAndTheDriveIsAskedEveryTime) {
  for (const char* key : {" ", "{RET}", "x"}) {
    MappingRun run;
    Harness& h = run.h;
    h.keys("5");
    h.keys(key);
    EXPECT_EQ(h.row(25), "Enter the drive where your data files are located:") << key;
    h.keys("A");
    h.line("DEMOSET");
    EXPECT_EQ(h.row(25), "Do you want to add any overlays -- Y/N?") << key;
  }
}

TEST(MappingSession, SpecificationQuestionsStandTwoRowsApart) {
  MappingRun run;
  Harness& h = run.h;
  run.enterSession();
  h.keys("N");  // no overlays
  ASSERT_EQ(h.row(1).substr(0, 32), "5.4       BASE MAP SPECIFICATION") << h.screenText();
  EXPECT_EQ(h.row(5), "Please initialize your map now.");
  EXPECT_EQ(h.row(7), "Enter a title for the map (max 36 chars): ?");
  h.line("River town");
  EXPECT_EQ(h.row(9), "Do you want the map to have grid lines -- Y/N?");
  const int beeps = h.beeps();
  h.keys("y");
  EXPECT_EQ(h.row(11), "Do you want to label the coordinates -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.row(13), "Do you want the map to show the regions -- Y/N?");
  EXPECT_EQ(h.beeps(), beeps);  // text-area questions sound no tone
  h.keys("y");
  EXPECT_EQ(h.row(25), "Do you want the map to show ALL of the regions -- Y/N?");
  h.keys("N");
  EXPECT_EQ(h.row(25), "Do you want to show region  1-- Y/N?");
  h.keys("yn");
  EXPECT_EQ(h.row(25), "Do you want to show region  3-- Y/N?");
  h.keys("yyyyyyyyyy");
  EXPECT_EQ(h.row(15), "Do you want to label the regions -- Y/N?");
  h.keys("y");
  EXPECT_TRUE(h.machine().graphics.shown());
  EXPECT_EQ(shownRow(h, 25), " P/pan  +-/zoom  R/restore  CR/proceed") << h.screenText();
}

TEST(MappingSession, TheMapEndsWithTheEndQuestions) {
  MappingRun run;
  Harness& h = run.h;
  run.enterSession();
  h.keys("N");
  h.line("");
  h.keys("nnnn");
  h.keys("{RET}");  // proceed from the map
  EXPECT_EQ(shownRow(h, 25), "Do you want to print the screen -- Y/N?") << h.screenText();
  h.keys("n");
  EXPECT_EQ(shownRow(h, 25), " Display map again -- Y/N?");
  h.keys("y");  // the specification again
  ASSERT_EQ(h.row(1).substr(0, 32), "5.4       BASE MAP SPECIFICATION") << h.screenText();
  h.line("");
  h.keys("nnnn{RET}n");
  h.keys("n");  // not again
  EXPECT_EQ(shownRow(h, 25), " Same base map, new overlays -- Y/N?");
  h.keys("y");
  EXPECT_EQ(h.row(25), "Do you want to add any overlays -- Y/N?");
  h.keys("n");
  h.line("");
  h.keys("nnnn{RET}n");
  h.keys("nn");
  expectMainMenu(h);
}

TEST(MappingSession, AMapInMetresFarFromTheOriginIsDrawnAcrossTheScreen) {
  // A block of 12 by 9 km at about 2,600,000 east, 1,200,000 north.
  MappingRun run({});
  Harness& h = run.h;
  h.writeFile("UTM.COO",
              "4,4\r\n1,2600000,1200000\r\n2,2612000,1200000\r\n3,2612000,1209000\r\n"
              "4,2600000,1209000\r\n1,\"m\"\r\n");
  h.writeFile("UTM.REG", "1,4\r\n1\r\n4\r\n1\r\n2\r\n3\r\n4\r\n");
  h.writeFile("UTM.PNT", "2606000,1204500\r\n");
  run.enterSession("UTM");
  h.keys("N");
  h.line("");
  h.keys("nnnn");
  const GraphicsScreen& g = h.machine().graphics;
  ASSERT_TRUE(g.shown()) << h.screenText();
  const ScreenPoint low = g.toPixel(2600000, 1200000);
  const ScreenPoint high = g.toPixel(2612000, 1209000);
  EXPECT_GT(high.x - low.x, 250);
  EXPECT_GT(low.y - high.y, 150);
  // The east side in the outline's colour, clear of the viewport's frame.
  EXPECT_EQ(colourAt(h, 2612000, 1204500), 1);
  EXPECT_EQ(colourAt(h, 2611000, 1204500), 0);
}

TEST(MappingSession, AMissingBaseMapFileIsReported) {
  MappingRun run({"COO", "REG"});
  Harness& h = run.h;
  run.enterSession();
  // The centre-point file is the one missing: a file error, never the end
  // of the run.
  ASSERT_FALSE(h.ended()) << h.screenText();
  EXPECT_EQ(h.row(25), "Specified file(s) not found on drive A:.  Press any key.")
      << h.screenText();
  h.keys(" ");
  expectMainMenu(h);
}

TEST(MappingSession, WithTheGeobaseHandlerAMissingFileReturnsToTheMainMenu) {
  MappingRun run({"COO", "REG"});
  Harness& h = run.h;
  // As after a datafile preparation earlier in the run.
  h.session().state.errorHandlerInForce = ErrorHandler::GeobaseFileErrors;
  run.enterSession();
  EXPECT_TRUE(h.row(25).ends_with("Press any key.")) << h.screenText();
  h.keys(" ");
  expectMainMenu(h);
  // The next session asks for the drive and stem again.
  h.keys("5Y");
  EXPECT_EQ(h.row(25), "Enter the drive where your data files are located:");
}

}  // namespace
}  // namespace kora::test

namespace kora::test {
namespace {

// The colours of the pixels above the bottom line, where the prompts are.
std::vector<int> pixels(const Harness& h) {
  std::vector<int> out;
  for (int y = 0; y < 192; ++y) {
    for (int x = 0; x < GraphicsScreen::Width; ++x) {
      out.push_back(h.machine().graphics.pixel(x, y));
    }
  }
  return out;
}

// No overlays, no title, no grid or labels, every region shown.
void specifyPlainMap(Harness& h) {
  h.line("");
  h.keys("nnyyn");
}

TEST(PanZoomLoop, KeysOutsideTheirSetsAskAgainAndEachChangeRedraws) {
  MappingRun run;
  Harness& h = run.h;
  run.enterSession();
  h.keys("n");
  specifyPlainMap(h);
  ASSERT_TRUE(h.machine().graphics.shown()) << h.screenText();
  const std::vector<int> first = pixels(h);
  h.keys("x");
  EXPECT_EQ(h.graphicsRow(25), " P/pan  +-/zoom  R/restore  CR/proceed");
  h.keys("p");
  EXPECT_EQ(h.graphicsRow(25), "   L/left  R/right  U/up  D/down.");
  h.keys("z");
  EXPECT_EQ(h.graphicsRow(25), "   L/left  R/right  U/up  D/down.");
  h.keys("l");
  EXPECT_EQ(h.graphicsRow(25), " Enter distance to pan (0-9):");
  h.keys("a");
  EXPECT_EQ(h.graphicsRow(25), " Enter distance to pan (0-9):");
  EXPECT_EQ(pixels(h), first);
  h.keys("0");  // half the window: the map moves left
  EXPECT_EQ(h.graphicsRow(25), " P/pan  +-/zoom  R/restore  CR/proceed");
  EXPECT_NE(pixels(h), first);
  h.keys("+");
  EXPECT_EQ(h.graphicsRow(25), " Enter relative change (0-9):");
  h.keys("0");
  h.keys("-5");
  const std::vector<int> panned = pixels(h);
  // Display again: the text screen, the specification, and the map as last
  // panned and zoomed.
  h.keys("{RET}n");
  h.keys("y");
  EXPECT_FALSE(h.machine().graphics.shown());
  EXPECT_EQ(h.row(1).substr(0, 32), "5.4       BASE MAP SPECIFICATION");
  EXPECT_EQ(h.machine().screen.foreground(), 0);
  EXPECT_EQ(h.machine().screen.background(), 7);
  specifyPlainMap(h);
  EXPECT_EQ(pixels(h), panned);
  // Same base map, new overlays: the full extent again.
  h.keys("{RET}nny");
  h.keys("n");
  specifyPlainMap(h);
  EXPECT_EQ(pixels(h), first);
  // Restore gives a slightly different window (295 : 175).
  h.keys("r");
  EXPECT_NE(pixels(h), first);
}

}  // namespace
}  // namespace kora::test
