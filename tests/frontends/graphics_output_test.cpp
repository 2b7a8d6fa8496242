// The graphics screen leaving the program: PNG images, the headless trace
// and --png files, and the printout of a map.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "frontends/demo/demo_picture.h"
#include "frontends/headless/script_console.h"
#include "frontends/image/png_image.h"
#include "shell/print_screen.h"
#include "shell/screen_ops.h"
#include "tests/harness/harness.h"

namespace kora::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line-end translation from altering image bytes. A file that cannot be opened
// gives an empty string.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every pixel of the image is the palette colour of the screen's pixel.
void expectImageOfScreen(const std::string& png, const GraphicsScreen& g) {
  auto image = decodePng(png);
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width, 320);
  ASSERT_EQ(image->height, 200);
  // Wrong pixels are counted so that a bad image reports one failure and not up to 64000.
  int wrong = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (!(image->at(x, y) ==
            GraphicsPalette[static_cast<std::size_t>(g.pixel(x, y))])) {
        ++wrong;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(PngImage, APaletteImageOfTwoBitsThatDecodesToTheScreensPixels) {
  GraphicsScreen g;
  drawDemoPicture(g);
  std::set<int> colours;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      colours.insert(g.pixel(x, y));
    }
  }
  // A colour missing from the picture would leave its palette entry untested.
  ASSERT_EQ(colours.size(), 4U) << "the picture should use every colour";
  const std::string png = encodePng(g);
  // The 8-byte signature and the 25-byte IHDR chunk make 33 bytes, so the fixed offsets below are
  // inside the string.
  ASSERT_GT(png.size(), 33U);
  // The signature's first byte is not a letter, so the name starts at byte 1.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  // Where char is signed, the height's low byte 200 would read as -56 without the cast.
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(png[i]); };
  // Width and height are four bytes each, high byte first. The two low bytes are enough here: 1 *
  // 256 + 64 = 320.
  EXPECT_EQ(byteAt(18) * 256 + byteAt(19), 320);  // width
  EXPECT_EQ(byteAt(22) * 256 + byteAt(23), 200);  // height
  EXPECT_EQ(byteAt(24), 2);                       // bits per pixel
  EXPECT_EQ(byteAt(25), 3);                       // palette colours
  expectImageOfScreen(png, g);
  EXPECT_FALSE(decodePng("not a png").has_value());
}

// The caller removes dir once it has looked at the images.
struct Traced {
  std::string trace;
  fs::path dir;
};

// Runs a scripted console over a machine: `steps` draw between key reads.
Traced traceConsole(const std::vector<std::function<void(Machine&)>>& steps) {
  Machine m;
  Traced out;
  // The process number keeps test programs running side by side out of each other's folder, and
  // clearing it first drops images left by an earlier run.
  out.dir = fs::temp_directory_path() / ("kora-png-" + std::to_string(::getpid()));
  fs::remove_all(out.dir);
  fs::create_directories(out.dir);
  std::FILE* trace = std::tmpfile();
  // One key per step, so the script runs out exactly when the steps do.
  std::deque<Key> keys(steps.size(), "x");
  ScriptConsole console(m, keys, trace, out.dir.string());
  for (const auto& step : steps) {
    step(m);
    // Reading the key is what records the screen, so each step has to draw before it. The key
    // itself does not matter.
    console.readKey();
  }
  // This adds the final screen and the closing line, so it must come before the trace is read
  // back.
  console.finish(false);
  // The stream stands at its end after writing, and C requires repositioning between writing and
  // reading.
  std::rewind(trace);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, trace)) > 0) {
    out.trace.append(buf, n);
  }
  std::fclose(trace);
  return out;
}

// A newline at the very end of the text adds no empty line, which the line counts in the tests
// rely on.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    out.push_back(line);
  }
  return out;
}

TEST(HeadlessGraphics, TheTraceShowsTheTextCellsAndPngFilesAreNumberedLikeIt) {
  GraphicsScreen expected;
  auto run = traceConsole({
      [](Machine& m) {
        m.screen.locate(3, 1);
        m.screen.print("the text screen");
      },
      [&](Machine& m) {
        m.graphics.show();
        drawDemoPicture(m.graphics);
        // The copy is taken while the picture is up, for comparison with the image written at the
        // next key read.
        expected = m.graphics;
      },
      [](Machine& m) { m.graphics.hide(); },
  });
  const auto out = lines(run.trace);
  // Three key reads and the final screen each give a header and 25 rows, and one closing line
  // follows: 105 lines. Headers stand at 0, 26, 52 and 78, and screen row r is r lines below its
  // header.
  ASSERT_EQ(out.size(), 4U * 26U + 1U) << run.trace;
  EXPECT_EQ(out[0], "@@ screen 1 beeps=0");
  EXPECT_EQ(out[3], "the text screen");
  EXPECT_EQ(out[26], "@@ screen 2 beeps=0 graphics");
  EXPECT_EQ(out[27], " Demo town of Veld");
  EXPECT_EQ(out[27 + 23], std::string(32, ' ') + " kora");
  EXPECT_EQ(out[27 + 24], " P/pan  +-/zoom  R/restore  CR/proceed");
  EXPECT_EQ(out[29], "");  // the map's pixels are not text
  EXPECT_EQ(out[52], "@@ screen 3 beeps=0");
  // Row 3 of the text screen is back unchanged, so drawing graphics must not touch the text cells.
  EXPECT_EQ(out[55], "the text screen");
  EXPECT_EQ(out[78], "@@ final beeps=0");
  EXPECT_EQ(out[104], "@@ end: script exhausted");
  // Only the key read on the graphics screen made an image.
  EXPECT_FALSE(fs::exists(run.dir / "screen-1.png"));
  EXPECT_FALSE(fs::exists(run.dir / "screen-3.png"));
  ASSERT_TRUE(fs::exists(run.dir / "screen-2.png"));
  expectImageOfScreen(readBytes(run.dir / "screen-2.png"), expected);
  fs::remove_all(run.dir);
}

TEST(HeadlessGraphics, ARunEndingOnTheMapSaysSoInTheFinalHeader) {
  auto run = traceConsole({[](Machine& m) { m.graphics.show(); }});
  const auto out = lines(run.trace);
  // One key read and the final screen, 26 lines each, plus the closing line. The second header is
  // therefore at 26.
  ASSERT_EQ(out.size(), 2U * 26U + 1U) << run.trace;
  EXPECT_EQ(out[26], "@@ final beeps=0 graphics");
  fs::remove_all(run.dir);
}

Harness::Config at(const char* clock) {
  Harness::Config c;
  c.clock = clock;
  c.wire = false;
  return c;
}

TEST(PrintGraphicsScreen, SavesTheImageBesideThePrintoutAndNamesIt) {
  Harness h(at("02-01-2027 09:07:49"));
  // The test puts its own action behind menu entry 2, so key 2 reaches the print question without
  // going through a real program section.
  h.session().mainMenuEntries[2] = [](Session& s) {
    s.machine.graphics.show();
    drawDemoPicture(s.machine.graphics);
    askPrintScreen(s);
    askPrintScreen(s);
    // With the graphics hidden, the closing prompt goes to the text screen, where the last check
    // of this test looks for it.
    s.machine.graphics.hide();
    waitForAnyKey(s);
  };
  h.startAtMainMenu();
  h.keys("2");
  ASSERT_EQ(h.graphicsRow(25), "Do you want to print the screen -- Y/N?");
  h.keys("y");
  // The clock's 02-01-2027 is printed as year, month, day: 270201. The 12 characters after 66
  // blanks end in column 78.
  const std::string stamp = std::string(66, ' ') + "270201/09:07\n\n\n";
  EXPECT_EQ(h.printer().output, "Graphics screen: KORA-270201-0907-1.png\n" + stamp);
  const fs::path first = h.dir() / "KORA-270201-0907-1.png";
  ASSERT_TRUE(fs::exists(first));
  // The image shows the screen as printed: the question blanked from the
  // bottom line.
  GraphicsScreen printed;
  drawDemoPicture(printed);
  printed.locate(25, 1);
  // The question is 39 characters long, so 39 blanks cover it along with the picture's own bottom
  // line.
  printed.print(std::string(39, ' '));
  expectImageOfScreen(readBytes(first), printed);
  // A second printout in the same minute takes the next number.
  h.keys("Y");
  EXPECT_EQ(h.printer().output, "Graphics screen: KORA-270201-0907-1.png\n" + stamp +
                                    "Graphics screen: KORA-270201-0907-2.png\n" + stamp);
  EXPECT_TRUE(fs::exists(h.dir() / "KORA-270201-0907-2.png"));
  EXPECT_EQ(h.row(25), "Press any key to proceed.");
}

TEST(PrintGraphicsScreen, AnImageThatCannotBeSavedIsSaidSo) {
  Harness h(at("02-01-2027 09:07:49"));
  // The folder does not exist, so the image file cannot be created.
  h.printer().directory = (h.dir() / "missing").string();
  h.session().mainMenuEntries[2] = [](Session& s) {
    s.machine.graphics.show();
    askPrintScreen(s);
    waitForAnyKey(s);
  };
  h.startAtMainMenu();
  h.keys("2");
  h.keys("y");
  // The printout still gets its line and stamp, and no file name is given for an image that was
  // not written.
  EXPECT_EQ(h.printer().output,
            "Graphics screen: not saved\n" + std::string(66, ' ') + "270201/09:07\n\n\n");
  // The graphics screen was never hidden here, so the prompt appears on it and not on the text
  // screen.
  EXPECT_EQ(h.graphicsRow(25), "Press any key to proceed.");
}

}  // namespace
}  // namespace kora::test
