// The prompt operations every screen is built from.
#include "shell/screen_ops.h"
#include "shell/typed_input.h"

#include <gtest/gtest.h>

#include "shell/file_naming.h"
#include "tests/harness/harness.h"

namespace kora::test {
namespace {

Harness::Config bare() {
  Harness::Config c;
  c.wire = false;
  return c;
}

// Runs `body` as main-menu option 2 and leaves the harness at its first key.
void runAsOption(Harness& h, Dialogue body) {
  // The entry has to be replaced before the menu starts, so that key 2 runs the body in place of
  // the real option.
  h.session().mainMenuEntries[2] = std::move(body);
  h.startAtMainMenu();
  h.keys("2");
}

TEST(ScreenFrame, TitleLabelTagAndRule) {
  Harness h(bare());
  runAsOption(h, [](Session& s) {
    s.state.sectionLabel = "1.23";
    s.state.sectionTitle = std::string(70, 'T');
    drawScreenFrame(s);
    // Holds the body here so that its screen can be examined before the menu draws over it.
    waitForAnyKey(s);
  });
  // The tag covers the title's columns 74-79; column 80 keeps the title.
  EXPECT_EQ(h.row(1), "1.23      " + std::string(63, 'T') + "KORA/5T");
  EXPECT_EQ(h.row(2), std::string(80, '-'));
  EXPECT_EQ(h.row(25), "Press any key to proceed.");
}

TEST(OptionReaders, RejectKeysAboveTheLimitAndReturnOnReturn) {
  Harness h(bare());
  // A static local can be used in the lambda without a capture, which is how the bodies here hand
  // out their results. It starts at -1 because 0 is a value the reader can really store.
  static int chosen = -1;
  runAsOption(h, [](Session& s) {
    s.state.optionLimit = 2;
    // Both readers return true after an accepted key, with its value in optionChosen, and false on
    // RETURN, which ends the loop.
    while (readMainLevelOption(s)) {
      chosen = s.state.optionChosen;
    }
    s.state.optionLimit = 5;
    while (readSubmenuOption(s)) {
      chosen = s.state.optionChosen;
    }
  });
  EXPECT_EQ(h.row(25), "Choose desired option (RETURN for Main Menu):");
  int beeps = h.beeps();
  h.keys("3");
  // 3 is above the limit of 2: one tone, and the reader keeps waiting without returning, so chosen
  // is still -1.
  EXPECT_EQ(h.beeps(), beeps + 1);
  EXPECT_EQ(chosen, -1);
  h.keys("x");  // value 0, within the limits: the menu decides
  EXPECT_EQ(chosen, 0);
  h.keys("2");
  EXPECT_EQ(chosen, 2);
  h.keys("{RET}");
  EXPECT_EQ(h.row(25), "Choose desired option (RETURN for previous Menu).");
  h.keys("9");
  EXPECT_EQ(h.row(25), "Choose desired option (RETURN for previous Menu).");
  // 9 is above the second limit of 5, so the loop body did not run and the 2 from the first reader
  // stands.
  EXPECT_EQ(chosen, 2);
  h.keys("5{RET}");
  EXPECT_EQ(chosen, 5);
  // RETURN ended the second loop and with it the body, so the main menu is asking again.
  EXPECT_EQ(h.row(25), "Choose desired option:");
}

TEST(YesNo, ThePatterns) {
  const struct {
    const char* key;
    bool yesOnly, noOnly;
  } cases[] = {
      {"Y", true, true},     {"y", true, true},      {"N", false, false},
      {"n", false, false},   {"{RET}", false, true}, {"x", false, true},
      {"{F1}", false, true},
  };
  // askYesOnly is true for Y and y alone, and askNoOnly is false for N and n alone. The two
  // therefore differ on other keys: x gives false to the first and true to the second.
  for (const auto& c : cases) {
    Harness h(bare());
    static bool a, b;
    runAsOption(h, [](Session& s) {
      a = askYesOnly(s, "yes only");
      b = askNoOnly(s, "no only");
      waitForAnyKey(s);
    });
    // The key is sent twice, once for each question.
    h.keys(c.key);
    h.keys(c.key);
    EXPECT_EQ(a, c.yesOnly) << c.key;
    EXPECT_EQ(b, c.noOnly) << c.key;
  }
}

TEST(YesNo, StrictAsksAgain) {
  Harness h(bare());
  static bool answer = false;
  runAsOption(h, [](Session& s) {
    answer = askStrict(s, "Sure -- Y/N?");
    waitForAnyKey(s);
  });
  int beeps = h.beeps();
  h.keys("x{RET}{UP}");
  // RETURN and the arrow key are refused like x, each with its own tone, and the question stays
  // up. Neither counts as a default answer.
  EXPECT_EQ(h.beeps(), beeps + 3);
  EXPECT_EQ(h.row(25), "Sure -- Y/N?");
  h.keys("y");
  EXPECT_TRUE(answer);
}

TEST(ReadLine, EchoesEditsAndEndsTheLine) {
  Harness h(bare());
  static std::string typed;
  runAsOption(h, [](Session& s) {
    drawScreenFrame(s);
    locate(s, 5, 1);
    typed = readLine(s, "Name");
    print(s, "next");
    waitForAnyKey(s);
  });
  EXPECT_EQ(h.row(5), "Name?");
  // The backspace takes the X off both the screen and the answer, leaving ABC.
  h.keys("ABX{BS}C");
  EXPECT_EQ(h.row(5), "Name? ABC");
  // Three backspaces empty the answer but leave the prompt. The left arrow adds nothing to the
  // text, and the line end moves the cursor to row 6, where "next" is printed.
  h.keys("{BS}{BS}{BS}DEMO{LEFT}\n");
  EXPECT_EQ(typed, "DEMO");
  EXPECT_EQ(h.row(5), "Name? DEMO");
  EXPECT_EQ(h.row(6), "next");
}

TEST(ReadLine, TakesAtMost255Characters) {
  Harness h(bare());
  static std::string typed;
  runAsOption(h, [](Session& s) {
    drawScreenFrame(s);
    locate(s, 5, 1);
    typed = readLine(s, "");
    waitForAnyKey(s);
  });
  h.line(std::string(300, '7'));
  // The 45 characters past the limit are dropped, and the line end after them is still accepted.
  EXPECT_EQ(typed, std::string(255, '7'));
}

TEST(TypedReals, AnAnswerHoldingANonNumberOrAHugeRealIsRefused) {
  // Items left out count as 0, so "7" gives 7 and 0, and ",5" gives 0 and 5. An item that is
  // present but is no number refuses the whole answer, as does one beyond the float range: 1e39 is
  // above about 3.4e38.
  const struct {
    const char* typed;
    std::optional<std::vector<float>> values;  // nothing: asked again
  } cases[] = {
      {"12.5,4", std::vector<float>{12.5f, 4}},
      {"7", std::vector<float>{7, 0}},
      {" 3 , -4.5", std::vector<float>{3, -4.5f}},
      {"3 4", std::nullopt},  // two numbers apart by a space alone
      {"3 ,4", std::vector<float>{3, 4}},
      {",5", std::vector<float>{0, 5}},
      {"", std::vector<float>{0, 0}},
      {"-3.4E38,1E-3", std::vector<float>{-3.4E38f, 1E-3f}},
      {"12.5,abc", std::nullopt},
      {"12abc,5", std::nullopt},
      {"abc", std::nullopt},
      {"1e39,1", std::nullopt},
      {"1,2,3x", std::nullopt},  // items past those asked still count
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseTypedReals(c.typed, 2), c.values) << c.typed;
  }
}

TEST(TypedReals, ARefusedAnswerIsAskedAgainOnItsRowWithTheTone) {
  Harness h(bare());
  static TypedReals got;
  runAsOption(h, [](Session& s) {
    locate(s, 10, 1);
    got = askReals(s, "X,Y", 2);
    waitForAnyKey(s);
  });
  const int beeps = h.beeps();
  h.line("3,abc");
  EXPECT_EQ(h.beeps(), beeps + 1);
  // The refused text is wiped and the question stays on row 10. Row 11 must remain empty, or each
  // refusal would push the screen down a line.
  EXPECT_EQ(h.row(10), "X,Y?");
  EXPECT_EQ(h.row(11), "");
  h.line("");
  // A bare RETURN yields the same zeros as typing 0,0, so the values alone cannot tell the two
  // apart.
  EXPECT_TRUE(got.returnAlone);
  EXPECT_EQ(got.values, (std::vector<float>{0, 0}));
}

TEST(DriveAndStem, AStemWithAFullStopIsAskedAgain) {
  Harness h(bare());
  runAsOption(h, [](Session& s) {
    askDriveAndStem(s);
    waitForAnyKey(s);
  });
  EXPECT_EQ(h.row(25), "Enter the drive where your data files are located:");
  h.keys("A");
  EXPECT_EQ(h.row(25), "Enter the default path/filename (no extension): ?");
  int beeps = h.beeps();
  h.line("DEMO.DAT");
  EXPECT_EQ(h.beeps(), beeps + 1);
  // Only the stem is asked again; the drive already given is kept, as the prefix below shows.
  EXPECT_EQ(h.row(25), "Enter the default path/filename (no extension): ?");
  h.line("maps/town/DEMOSET");
  // The prefix is the drive with its colon followed by the stem as typed, folders and letter case
  // included.
  EXPECT_EQ(h.session().state.dataFilePrefix, "A:maps/town/DEMOSET");
  EXPECT_EQ(h.session().state.defaultDrive, "A:");
}

TEST(DriveAndStem, AnEmptyOrDottedStemIsAskedAgain) {
  // A stem of blanks counts as empty. Each refused stem gets a fresh harness, so every round
  // starts from the drive question.
  for (const char* refused : {"", "   ", "DEMO.COO"}) {
    Harness h(bare());
    runAsOption(h, [](Session& s) {
      askDriveAndStem(s);
      waitForAnyKey(s);
    });
    h.keys("A");
    const int beeps = h.beeps();
    h.line(refused);
    EXPECT_EQ(h.beeps(), beeps + 1) << '"' << refused << '"';
    EXPECT_EQ(h.row(25), "Enter the default path/filename (no extension): ?") << refused;
    h.line("DEMO");
    EXPECT_EQ(h.session().state.dataFilePrefix, "A:DEMO") << refused;
  }
}

TEST(ListFiles, FourEntriesALineThenTheFreeSpace) {
  Harness h(bare());
  // Five of these match DEMO with .PT?. DEMO.COO differs in its extension and OTHER.PT1 in its
  // stem, so neither may be listed.
  for (const char* name : {"DEMO.PT1", "DEMO.PT2", "DEMO.PT3", "DEMO.PTA", "DEMO.PTb",
                           "DEMO.COO", "OTHER.PT1"}) {
    h.writeFile(name, "x");
  }
  runAsOption(h, [](Session& s) {
    s.state.dataFilePrefix = "A:DEMO";
    drawScreenFrame(s);
    locate(s, 4, 1);
    print(s, "Files:");
    listFilesOfKind(s, ".PT?");
    print(s, "after");
    // print leaves the cursor behind "after", so the line break from this empty listing is what
    // puts "end" on row 9.
    listFilesOfKind(s, ".IC?");
    print(s, "end");
    waitForAnyKey(s);
  });
  EXPECT_EQ(h.row(4), "Files:");
  // The directory order is the file system's: check the shape and the set.
  std::string entries = h.row(5) + "|" + h.row(6);
  for (const char* e :
       {"DEMO    .PT1", "DEMO    .PT2", "DEMO    .PT3", "DEMO    .PTA", "DEMO    .PTb"}) {
    EXPECT_NE(entries.find(e), std::string::npos) << e << "\n" << h.screenText();
  }
  // An entry is 12 characters wide, the stem padded to 8 plus the 4 of the extension, and a new
  // one starts every 18 columns.
  for (int col : {1, 19, 37, 55}) {
    EXPECT_EQ(h.row(5).substr(static_cast<std::size_t>(col - 1), 5), "DEMO ") << col;
  }
  // The fifth entry stands alone on the second line: 8 + 4 characters, with trailing blanks not
  // counted.
  EXPECT_EQ(h.row(6).size(), 12u);
  EXPECT_NE(h.row(7).find("Bytes free"), std::string::npos);
  EXPECT_EQ(h.row(7)[0], ' ');
  // No interaction file: only the line break.
  EXPECT_EQ(h.row(8), "after");
  EXPECT_EQ(h.row(9), "end");
}

TEST(Files, PickedExtensionKeepsTheKeyAsTyped) {
  Harness h(bare());
  static std::string name;
  runAsOption(h, [](Session& s) {
    s.state.dataFilePrefix = "B:TOWN";
    name = pickExtensionCharacter(
        s, "Press the last character of the filename extension you want.", "PT");
    waitForAnyKey(s);
  });
  h.keys("q");
  // The key is appended without changing its case. The test writes no such file, so the name is
  // returned whether or not the file exists.
  EXPECT_EQ(name, "B:TOWN.PTq");
}

}  // namespace
}  // namespace kora::test

namespace kora::test {
namespace {

// Ctrl-C at a typed answer on a body row, with half the answer typed.
void ctrlCWhileTyping(Harness& h, std::string* typed) {
  // The lambda captures nothing, so the address of the caller's string travels through this
  // static. The string is assigned only once readLine returns and must still exist then.
  static std::string* answer = nullptr;
  answer = typed;
  runAsOption(h, [](Session& s) {
    s.state.sectionLabel = "2.1";
    s.state.sectionTitle = "SEARCH FOR POINTS IN A CIRCLE";
    drawScreenFrame(s);
    promptKey(s, "How many circles do you want to search (1-9)?");
    locate(s, 7, 20);
    *answer = readLine(s, "");
    waitForAnyKey(s);
  });
  // This key answers promptKey; the next three characters go to readLine, which is left waiting
  // without a line end.
  h.keys("1");
  h.keys("12.");
}

TEST(CtrlC, NoPutsTheScreenBackAndTheAnswerGoesOn) {
  Harness h(bare());
  std::string typed;
  ctrlCWhileTyping(h, &typed);
  const std::string before = h.screenText();
  const int beeps = h.beeps();
  h.keys("{CTRL-C}");
  EXPECT_EQ(h.row(25), "Do you want to end KORA -- Y/N?");
  EXPECT_EQ(h.beeps(), beeps + 1);
  // Only Y or N answers it.
  h.keys("x");
  EXPECT_EQ(h.row(25), "Do you want to end KORA -- Y/N?");
  h.keys("n");
  EXPECT_EQ(h.screenText(), before);
  EXPECT_EQ(h.machine().screen.cursorRow(), 7);
  // The answer starts at column 20 with "? ", then "12." takes columns 22-24, so the cursor
  // belongs in 25.
  EXPECT_EQ(h.machine().screen.cursorCol(), 25);
  h.keys("5\n");
  // The 5 joins the "12." typed before Ctrl-C, so the interrupted readLine went on rather than
  // starting afresh.
  EXPECT_EQ(typed, "12.5");
  EXPECT_EQ(h.row(25), "Press any key to proceed.");
  EXPECT_FALSE(h.ended());
}

TEST(CtrlC, OnAMapNoPutsTheMapBack) {
  Harness h(bare());
  runAsOption(h, [](Session& s) {
    GraphicsScreen& g = s.machine.graphics;
    g.show();
    g.clear();
    // Fills all 320 by 200 pixels, so the question on the bottom row has to cover drawn pixels
    // that must later come back.
    g.filledBox(0, 0, 319, 199, 1);
    promptKey(s, "Display map again -- Y/N?");
    waitForAnyKey(s);
  });
  const std::string bottom = h.graphicsRow(25);
  const auto pixels = h.machine().graphics.memory();
  h.keys("{CTRL-C}");
  EXPECT_EQ(h.graphicsRow(25), "Do you want to end KORA -- Y/N?");
  // Shows that the question really altered the picture; without this, the equality after N could
  // hold with nothing restored.
  EXPECT_NE(h.machine().graphics.memory(), pixels);
  h.keys("N");
  EXPECT_EQ(h.graphicsRow(25), bottom);
  EXPECT_EQ(h.machine().graphics.memory(), pixels);
  EXPECT_TRUE(h.machine().graphics.shown());
}

TEST(CtrlC, YesEndsTheRunAsOptionZeroDoes) {
  Harness h(bare());
  std::string typed;
  ctrlCWhileTyping(h, &typed);
  // Y ends the run in the middle of the typed answer, with no RETURN needed first.
  h.keys("{CTRL-C}y");
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.exitStatus(), 0);
  EXPECT_TRUE(h.screenContains("Thank you for using KORA.")) << h.screenText();
  EXPECT_EQ(h.machine().screen.foreground(), 7);
  EXPECT_EQ(h.machine().screen.background(), 0);
}

}  // namespace
}  // namespace kora::test
