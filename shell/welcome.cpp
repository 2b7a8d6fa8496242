/*
 * Leads the user through six screens in a fixed order before the main menu. runWelcomeSequence
 * calls one function per screen; each clears the screen, draws and then waits, the first two on
 * the clock and the other four on a key. The session carries state between them: the colours set
 * for the emblem stay in force, and a key pressed during a timed pause is left for a later read.
 * The notice screen can cut the sequence short by throwing ProgramEnded, which is not caught here.
 */
#include "shell/welcome.h"

#include "platform/console.h"
#include "shell/screen_ops.h"

namespace kora {

namespace {

// The time between two looks at the clock and the keyboard in pauseFiveSeconds. Keep it well below
// 1000 ms: the pause ends only while the clock shows the target digit, and a longer step could
// jump over that second.
inline constexpr int PauseStepMs = 50;

void setWelcomeColours(Session& s) { setAreaColours(s, Area::Welcome); }

// The emblem: a map pin over a compass cross, in full blocks, 21 rows high
// and centred on column 40 (every row has odd width).
void showEmblem(Session& s) {
  static constexpr const char* Rows[] = {
      "       #######       ", "     ###########     ", "    #############    ",
      "   ######   ######   ", "   #####     #####   ", "   #####     #####   ",
      "   ######   ######   ", "    #############    ", "     ###########     ",
      "      #########      ", "       #######       ", "        #####        ",
      "         ###         ", "          #          ", "          #          ",
      "   ###############   ", "          #          ", "          #          ",
      "          #          ", "         ###         ", "        #####        ",
  };
  setWelcomeColours(s);
  s.screen().clear();
  // The 21 pattern rows fill screen rows 3 to 23, clear of the text on row 25. A pattern of 21
  // characters starts at column 40 - 10 = 30 and ends at column 50, so its middle character stands
  // on column 40.
  int row = 3;
  for (const char* pattern : Rows) {
    std::string line(pattern);
    for (char& c : line) {
      // 219 is the full block in CP437. The line is already in console bytes after this loop, so
      // it is printed without cp437, which expects UTF-8.
      c = c == '#' ? static_cast<char>(219) : ' ';
    }
    printAt(s, row++, 40 - static_cast<int>(line.size() / 2), line);
  }
  printAt(s, 25, 15, "VELDMARK SOFTWARE WORKSHOP -- MAPS FOR PLANNING");
  pauseFiveSeconds(s);
}

void showTitle(Session& s) {
  static constexpr const char* Letters[] = {
      "        ┌┐   ┌─┐  ┌───────┐  ┌───────┐     ┌───┐",
      "        ││  ┌┘┌┘  │┌─────┐│  │┌─────┐│    ┌┘┌─┐└┐",
      "        ││ ┌┘┌┘   ││     ││  ││     ││   ┌┘┌┘ └┐└┐",
      "        │└─┘┌┘    ││     ││  │└─────┘│  ┌┘┌┘   └┐└┐",
      "        │┌─┐└┐    ││     ││  │┌──┐┌──┘  │ └─────┘ │",
      "        ││ └┐└┐   ││     ││  ││  │└┐    │┌───────┐│",
      "        ││  └┐└┐  ││     ││  ││  └┐└┐   ││       ││",
      "        ││   └┐│  │└─────┘│  ││   └┐│   ││       ││",
      "        └┘    └┘  └───────┘  └┘    └┘   └┘       └┘",
  };
  s.screen().clear();
  // The nine rows of letters take screen rows 5 to 13; two more would run into the text placed on
  // row 15.
  locate(s, 5, 1);
  for (const char* line : Letters) {
    printLine(s, cp437(line));
  }
  printLine(s);
  printAt(s, 15, 20, "V   E   L   D   M   A   R   K");
  printAt(s, 19, 33, "- VERSION  5.3 -");
  pauseFiveSeconds(s);
}

void showCredits(Session& s) {
  static constexpr const char* Box[] = {
      "╔════════════════════════════════════════════════════════════════╗",
      "║                                                                ║",
      "║                  VELDMARK (KORA) -- VERSION 5                  ║",
      "║                                                                ║",
      "║        A polygon-based geographic information system           ║",
      "║            for planners, teachers and students                 ║",
      "║                                                                ║",
      "║                   Veldmark Software Workshop                   ║",
      "║                14 Survey Lane, Veldmark VM1 4GS                ║",
      "║                                                                ║",
      "║                 Written by the KORA project team               ║",
      "║                                                                ║",
      "╚════════════════════════════════════════════════════════════════╝",
  };
  s.screen().clear();
  printLine(s);
  for (const char* line : Box) {
    print(s, std::string(14, ' '));
    printLine(s, cp437(line));
  }
  printAt(s, 25, 28, "Press any key to proceed.");
  // A key left unread by pauseFiveSeconds is taken here, so one key pressed at the emblem ends
  // both timed pauses and passes this screen too.
  readKey(s);
}

void showNotice(Session& s) {
  // One reading of the clock serves both texts, so the date and the time belong to the same moment
  // even around midnight.
  const DateTime now = s.machine.clock->now();
  const std::string date = dateText(now);
  const std::string time = timeText(now).substr(0, 5);
  // Built on each call because one line contains the date and time. The frame is 50 characters
  // wide inside; that line has 35 fixed characters and 5 of time, so its right edge lines up when
  // the date text is 10 characters long.
  const std::string lines[] = {
      "              ╔══════════════════════════════════════════════════╗",
      "              ║                                                  ║",
      "              ║                    ATTENTION!                    ║",
      "              ║                                                  ║",
      "              ║  KORA automatically stamps its printouts with    ║",
      "              ║    the current date and time on your system.     ║",
      "              ║                                                  ║",
      "              ║  The date is " + date + " and the time is " + time + ".   ║",
      "              ║                                                  ║",
      "              ║  Furthermore, you have to have run the program   ║",
      "              ║     GRAPHICS from DOS to get any printouts.      ║",
      "              ║                                                  ║",
      "              ║    Press <Y> if you want to exit now to reset    ║",
      "              ║      the date or time or to run GRAPHICS.        ║",
      "              ║                                                  ║",
      "              ║         Press any other key to proceed.          ║",
      "              ║                                                  ║",
      "              ╚══════════════════════════════════════════════════╝",
  };
  s.screen().clear();
  beepAndClearBottomLine(s);
  locate(s, 4, 1);
  for (const auto& line : lines) {
    printLine(s, cp437(line));
  }
  locate(s, 25, 1);
  const Key key = readKey(s);
  if (key == "Y" || key == "y") {
    // The plain colours come back even on a monochrome display.
    s.screen().setColours(7, 0);
    s.screen().setBorder(0);
    // Unwinds out of runWelcomeSequence, so the greeting and the four steps are skipped. Colours
    // and border must be put back before this, as no later statement here runs.
    throw ProgramEnded{0};
  }
}

void showGreeting(Session& s) {
  // The clock is read again, so the greeting suits the moment it appears, however long the notice
  // stood. The first two characters must be the hour: "09" is read as decimal 9 and gives GOOD
  // MORNING. std::stoi throws if they do not start with a number.
  const std::string time = timeText(s.machine.clock->now());
  s.screen().clear();
  printAt(s, 5, 15,
          greetingFor(std::stoi(time.substr(0, 2))) + " AND WELCOME TO KORA . . . .");
  locate(s, 10, 1);
  printLine(s, "VELDMARK, from the Veldmark Software Workshop, is a polygon-based");
  printLine(s, "geographic information system.  KORA can store, analyze and display");
  printLine(s, "data related to points, areas and networks located on any surface.");
  printLine(s);
  printLine(s);
  printLine(s, "KORA is very easy to use.  Just follow the four simple steps shown");
  printLine(s, "on the next screen.");
  waitForAnyKey(s);
}

void showFourSteps(Session& s) {
  s.screen().clear();
  printAt(s, 1, 10, "FOUR SIMPLE STEPS TO USING KORA");
  // The first line end closes the title's row and the next two leave rows 2 and 3 blank, so STEP 1
  // starts on row 4.
  for (int i = 0; i < 3; ++i) {
    printLine(s);
  }
  printLine(s, "STEP 1   Using a word processor or spreadsheet, create a plain ASCII");
  printLine(s, "         data file (*.DAT) containing the coordinates of your map.");
  printLine(s);
  printLine(s, "STEP 2   Run KORA and select Menu option 1.1 to convert your *.DAT");
  printLine(s, "         file into the form that KORA requires.");
  printLine(s);
  printLine(s, "STEP 3   Select any other options you require from Menu option 1,");
  printLine(s, "         such as 1.2 to define regions, 1.3 to define variables,");
  printLine(s, "         1.4 to define points, or 1.5 to define networks.");
  printLine(s);
  printLine(s, "STEP 4   Run other Menu options as you like -- for mapping, calcu-");
  printLine(s, "         lating distances, searching for points, locating facilities");
  printLine(s, "         and so on.");
  printLine(s);
  printLine(s);
  printLine(s, "To help you get started, your program disk has a set of data files");
  printLine(s, "called DEMOSET.*. Just enter DEMOSET whenever you are asked for a");
  printLine(s, "filename.  For more details select Disk Manual on the next screen.");
  waitForAnyKey(s);
}

}  // namespace

// Hours up to 11 are morning, 12 to 17 afternoon, 18 and later evening. The hour is not checked
// against 0 to 23.
std::string greetingFor(int hour) {
  if (hour < 12) {
    return "GOOD MORNING";
  }
  if (hour > 17) {
    return "GOOD EVENING";
  }
  return "GOOD AFTERNOON";
}

void pauseFiveSeconds(Session& s) {
  Clock& clock = *s.machine.clock;
  // Only the last digit of the seconds is compared, which works across a minute because 60 is a
  // multiple of 10: started at second 58, the target is (8 + 5) % 10 = 3, reached at second 3 of
  // the next minute.
  const int target = (clock.now().second % 10 + 5) % 10;
  // A key pressed meanwhile ends the pause and stays for the next read, so
  // the screens after it go by as fast as the user likes.
  while (clock.now().second % 10 != target && !s.machine.console->keyWaiting()) {
    clock.sleepMs(PauseStepMs);
  }
}

// The emblem must come first, since it alone sets the welcome colours that the later screens rely
// on.
void runWelcomeSequence(Session& s) {
  showEmblem(s);
  showTitle(s);
  showCredits(s);
  showNotice(s);
  showGreeting(s);
  showFourSteps(s);
}

}  // namespace kora
