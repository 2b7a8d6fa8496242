#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "shell/session.h"

namespace kora {

// The screen frame, the bottom-line prompts and key entry every screen is
// built from. Texts are CP437; write literals holding box characters with
// `cp437` below.

inline constexpr int BottomRow = 25;

std::string cp437(std::string_view utf8);

void print(Session& s, std::string_view text);
void printLine(Session& s, std::string_view text = {});
void printAt(Session& s, int row, int col, std::string_view text);
void locate(Session& s, int row, int col);
// The areas of the program, each with its console colours.
enum class Area {
  Welcome,   // 15 on 1, border 1
  Geobase,   // 15 on 2, border 2: the geobase menus and all their screens
  Search,    // 15 on 4, border 4
  Analysis,  // 15 on 5, border 5: regression and gravity model
  Location,  // 15 on 3, border 3
  Mapping,   // 0 on 7, border unchanged
  Manual,    // 15 on 6, border 6
  Farewell,  // 7 on 0, border 0
};
// Sets the console colours of an area on entry; nothing changes on a
// monochrome display.
void setAreaColours(Session& s, Area area);

// Opens a screen: the section label and title, then the frame.
void openScreen(Session& s, std::string_view label, std::string_view title);
void sound(Session& s);

// Menu option lines from the cursor, each followed by one blank line
// except the last.
void printOptionLines(Session& s, std::initializer_list<std::string_view> lines);

void beepAndClearBottomLine(Session& s);
void drawScreenFrame(Session& s);
// Reads one key where the cursor is, not echoed, without a tone; it is
// kept in lastKey. For questions asked in the body of a screen.
Key readKey(Session& s);
// Shows `bottomPrompt` on the bottom line and reads one key, not echoed.
const Key& promptKey(Session& s);
// promptKey reads any key, ESC too: pauses ("Press any key") use it.
const Key& promptKey(Session& s, std::string_view prompt);
void waitForAnyKey(Session& s);
// A one-key question of a dialogue (a count, a choice of letters): as
// promptKey, but ESC steps back out of the dialogue (shell/step_back.h).
const Key& askKey(Session& s, std::string_view prompt);
// readKey for a question asked in the body of a screen; ESC as askKey.
Key readAnswerKey(Session& s);

// The numeric value of a key: its digit, 0 for every other key.
int keyValue(const Key& key);

// The option readers of the menus. Both return false when RETURN was
// pressed (the caller leaves its menu); otherwise `optionChosen` holds a
// value from 0 to `optionLimit`. ESC is RETURN. F1 shows the menu's help
// (Session::menuHelp) and asks again, the menu as it was.
bool readMainLevelOption(Session& s);
bool readSubmenuOption(Session& s);

void clearRows(Session& s, int first, int last);

// Keyboard line input: the prompt and "? " at the cursor, then a line of at
// most 255 characters, echoed, with BACKSPACE editing, ended by RETURN;
// the cursor then stands at the start of the next row. ESC steps back out
// of the dialogue (shell/step_back.h); when the user stays, the line goes on
// as it was.
std::string readLine(Session& s, std::string_view prompt);

// The yes/no question patterns. A question whose yes replaces or deletes
// data is always askStrict, so a stray key never decides it. ESC at any of
// them steps back out of the dialogue, as at askKey.
bool askYesOnly(Session& s, std::string_view prompt);  // Y or y means yes
bool askNoOnly(Session& s, std::string_view prompt);   // N or n means no
bool askStrict(Session& s, std::string_view prompt);   // asks until Y/y/N/n

}  // namespace kora
