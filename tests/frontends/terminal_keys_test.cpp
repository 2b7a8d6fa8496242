#include "frontends/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#define NCURSES_NOMACROS 1
#include <curses.h>

namespace kora {

namespace {

std::string describe(const std::vector<TerminalEvent>& events) {
  std::string out;
  for (const auto& e : events) {
    if (e.kind == TerminalEvent::Kind::Resized) {
      out += "[resize]";
    } else if (e.kind == TerminalEvent::Kind::Interrupted) {
      out += "[interrupt]";
    } else {
      out += "[";
      for (unsigned char c : e.key) {
        out += ' ';
        out += std::to_string(c);
      }
      out += " ]";
    }
  }
  return out;
}

}  // namespace

void PrintTo(const TerminalEvent& e, std::ostream* os) { *os << describe({e}); }

namespace {

// One read from the terminal library: a character, a key code, or nothing
// more waiting.
struct Input {
  enum Kind { Char, Code, Idle } kind;
  int value = 0;
};
Input ch(char32_t c) { return {Input::Char, static_cast<int>(c)}; }
Input code(int c) { return {Input::Code, c}; }
const Input idle{Input::Idle};

std::vector<Input> text(std::string_view s) {
  std::vector<Input> inputs;
  for (char c : s) {
    inputs.push_back(ch(static_cast<unsigned char>(c)));
  }
  return inputs;
}

std::vector<Input> operator+(std::vector<Input> a, const std::vector<Input>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TerminalEvent pressed(Key k) { return {TerminalEvent::Kind::Pressed, std::move(k)}; }
const TerminalEvent resized{TerminalEvent::Kind::Resized, {}};
const TerminalEvent interrupted{TerminalEvent::Kind::Interrupted, {}};

// Feeds the inputs, then says the terminal is idle, as the console does
// when a read without waiting finds nothing.
std::vector<TerminalEvent> decode(const std::vector<Input>& inputs) {
  KeyDecoder decoder;
  std::vector<TerminalEvent> events;
  for (const Input& in : inputs) {
    if (in.kind == Input::Char) {
      decoder.character(static_cast<char32_t>(in.value));
    } else if (in.kind == Input::Code) {
      decoder.keyCode(in.value);
    } else {
      decoder.idle();
    }
  }
  decoder.idle();
  while (auto e = decoder.next()) {
    events.push_back(*e);
  }
  return events;
}

TEST(TerminalKeys, CharactersBecomeCp437Keys) {
  const struct {
    const char* name;
    std::vector<Input> inputs;
    std::vector<TerminalEvent> expected;
  } cases[] = {
      {"letter", {ch('a')}, {pressed("a")}},
      {"accented letter", {ch(U'é')}, {pressed("\x82")}},
      {"box drawing", {ch(U'╬')}, {pressed("\xCE")}},
      {"smiley is code 1", {ch(U'☺')}, {pressed("\x01")}},
      {"no CP437 form", {ch(U'€'), ch(U'中')}, {}},
      {"C1 control", {ch(0x85)}, {}},
      {"CR", {ch('\r')}, {pressed(keys::Return)}},
      {"LF", {ch('\n')}, {pressed(keys::Return)}},
      {"keypad Enter code", {code(KEY_ENTER)}, {pressed(keys::Return)}},
      {"BS", {ch('\b')}, {pressed(keys::Backspace)}},
      {"DEL", {ch(127)}, {pressed(keys::Backspace)}},
      {"backspace code", {code(KEY_BACKSPACE)}, {pressed(keys::Backspace)}},
      {"Tab and Ctrl-A as on the PC",
       {ch('\t'), ch(1)},
       {pressed("\t"), pressed("\x01")}},
      {"Ctrl-Space has no code", {ch(0)}, {}},
      {"Ctrl-C", {ch(3)}, {interrupted}},
      {"resize", {code(KEY_RESIZE)}, {resized}},
      {"code without a PC key", {code(KEY_F(11)), code(KEY_MAX + 5)}, {}},
  };
  for (const auto& c : cases) {
    auto got = decode(c.inputs);
    EXPECT_EQ(got, c.expected) << c.name << ": " << describe(got);
  }
}

TEST(TerminalKeys, NamedKeysBecomeScanCodes) {
  const struct {
    int code;
    int scan;
  } cases[] = {
      {KEY_UP, 72},   {KEY_DOWN, 80}, {KEY_LEFT, 75},  {KEY_RIGHT, 77},
      {KEY_HOME, 71}, {KEY_END, 79},  {KEY_PPAGE, 73}, {KEY_NPAGE, 81},
      {KEY_IC, 82},   {KEY_DC, 83},   {KEY_A1, 71},    {KEY_A3, 73},
      {KEY_C1, 79},   {KEY_C3, 81},   {KEY_FIND, 71},  {KEY_SELECT, 79},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode({code(c.code)}), std::vector{pressed(keys::scan(c.scan))})
        << "key code " << c.code;
  }
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(decode({code(KEY_F(n))}), std::vector{pressed(keys::scan(58 + n))})
        << "F" << n;
  }
  EXPECT_EQ(decode({code(KEY_F(1))}), std::vector{pressed(keys::F1)});
  EXPECT_EQ(decode({code(KEY_F(10))}), std::vector{pressed(keys::F10)});
}

TEST(TerminalKeys, EscapeAloneOrBeforeAnotherKey) {
  const struct {
    const char* name;
    std::vector<Input> inputs;
    std::vector<TerminalEvent> expected;
  } cases[] = {
      {"ESC alone", {ch(27), idle}, {pressed(keys::Escape)}},
      {"ESC twice",
       {ch(27), ch(27), idle},
       {pressed(keys::Escape), pressed(keys::Escape)}},
      {"ESC then a letter (typed ahead, or Alt)",
       {ch(27), ch('x')},
       {pressed(keys::Escape), pressed("x")}},
      {"ESC then RETURN",
       {ch(27), ch('\r')},
       {pressed(keys::Escape), pressed(keys::Return)}},
      {"ESC then a recognised key",
       {ch(27), code(KEY_UP)},
       {pressed(keys::Escape), pressed(keys::Up)}},
      {"ESC O with nothing after",
       {ch(27), ch('O'), idle},
       {pressed(keys::Escape), pressed("O")}},
      {"ESC O then a letter that ends no sequence",
       {ch(27), ch('O'), ch('Z')},
       {pressed(keys::Escape), pressed("O"), pressed("Z")}},
  };
  for (const auto& c : cases) {
    auto got = decode(c.inputs);
    EXPECT_EQ(got, c.expected) << c.name << ": " << describe(got);
  }
}

TEST(TerminalKeys, EscapeSequencesTheLibraryMissed) {
  const struct {
    const char* sequence;  // after ESC
    std::vector<TerminalEvent> expected;
  } cases[] = {
      {"[A", {pressed(keys::Up)}},
      {"[B", {pressed(keys::Down)}},
      {"[C", {pressed(keys::Right)}},
      {"[D", {pressed(keys::Left)}},
      {"[H", {pressed(keys::Home)}},
      {"[F", {pressed(keys::End)}},
      {"[1~", {pressed(keys::Home)}},
      {"[7~", {pressed(keys::Home)}},
      {"[2~", {pressed(keys::Ins)}},
      {"[3~", {pressed(keys::Del)}},
      {"[4~", {pressed(keys::End)}},
      {"[8~", {pressed(keys::End)}},
      {"[5~", {pressed(keys::PgUp)}},
      {"[6~", {pressed(keys::PgDn)}},
      {"[11~", {pressed(keys::F1)}},
      {"[15~", {pressed(keys::scan(63))}},
      {"[17~", {pressed(keys::scan(64))}},
      {"[21~", {pressed(keys::F10)}},
      {"OA", {pressed(keys::Up)}},
      {"OH", {pressed(keys::Home)}},
      {"OP", {pressed(keys::F1)}},
      {"OS", {pressed(keys::scan(62))}},
      {"OM", {pressed(keys::Return)}},
      {"Op", {pressed("0")}},
      {"Oy", {pressed("9")}},
      {"Oj", {pressed("*")}},
      {"Oo", {pressed("/")}},
      // Keys with modifiers, and keys the program has no code for: dropped.
      {"[1;5A", {}},
      {"[3;2~", {}},
      {"[23~", {}},
      {"[99~", {}},
      {"[200~", {}},
      {"[M", {}},
  };
  for (const auto& c : cases) {
    // The key after the sequence shows that the sequence was taken whole.
    auto got = decode(std::vector{ch(27)} + text(c.sequence) + std::vector{ch('z')});
    auto expected = c.expected;
    expected.push_back(pressed("z"));
    EXPECT_EQ(got, expected) << "ESC " << c.sequence << ": " << describe(got);
  }
}

TEST(TerminalKeys, TerminalRepliesAreConsumedWhole) {
  const std::string esc = "\x1b";
  const std::string st = esc + "\\";
  const struct {
    const char* name;
    std::vector<Input> inputs;
  } cases[] = {
      // The library names ESC "[" "<" KEY_MOUSE; the rest comes as characters.
      {"mouse press", std::vector{code(KEY_MOUSE)} + text("0;1;1M")},
      {"mouse release", std::vector{code(KEY_MOUSE)} + text("0;120;45m")},
      {"mouse report the library missed", text(esc + "[<0;1;1M")},
      {"device reply", text(esc + "P1$r0;1m" + st)},
      {"colour reply ended by ST", text(esc + "]11;rgb:0000/0000/0000" + st)},
      {"colour reply ended by BEL", text(esc + "]11;rgb:ffff/ffff/ffff\a")},
      {"graphics reply", text(esc + "_Gi=31;OK" + st)},
      {"long graphics reply", text(esc + "_G" + std::string(5000, '1') + st)},
      {"reply holding digits and RETURN", text(esc + "P0\r1\r2" + st)},
      {"long parameter string", text(esc + "[" + std::string(300, '1') + ";2R")},
      {"cursor position report", text(esc + "[24;80R")},
      {"two replies in a row", text(esc + "]10;rgb:1/2/3\a" + esc + "[?62;4c")},
  };
  for (const auto& c : cases) {
    // The key after the reply shows that the reply was taken whole, and
    // nothing of it became a key.
    auto got = decode(c.inputs + text("z"));
    EXPECT_EQ(got, std::vector{pressed("z")}) << c.name << ": " << describe(got);
  }
  // An ESC inside a reply that begins a key ends the reply: the key stays.
  EXPECT_EQ(decode(text(esc + "]11;rgb" + esc + "[A")), std::vector{pressed(keys::Up)});
  // A cancelled reply leaves the keys after it.
  EXPECT_EQ(decode(text(esc + "P12\x18" + "3")), std::vector{pressed("3")});
  // A reply cut off by a pause is dropped, and what follows is keys again.
  EXPECT_EQ(decode(text(esc + "_G12") + std::vector{idle} + text("5")),
            std::vector{pressed("5")});
  EXPECT_EQ(
      decode(std::vector{code(KEY_MOUSE)} + text("0;1") + std::vector{idle} + text("7")),
      std::vector{pressed("7")});
}

TEST(TerminalKeys, InsideASequenceTheConsoleWaitsForItsRest) {
  KeyDecoder decoder;
  decoder.character(27);
  EXPECT_FALSE(decoder.insideSequence());  // a lone ESC may be the ESC key
  decoder.character(']');
  EXPECT_TRUE(decoder.insideSequence());
  decoder.character(7);
  EXPECT_FALSE(decoder.holding());
  decoder.keyCode(KEY_MOUSE);
  EXPECT_TRUE(decoder.insideSequence());
  EXPECT_EQ(decoder.next(), std::nullopt);
}

TEST(TerminalKeys, UnfinishedSequences) {
  // Cut off by the end of the input: nothing is left over.
  EXPECT_EQ(decode(std::vector{ch(27)} + text("[1;")), std::vector<TerminalEvent>{});
  // Broken by a control character: the sequence goes, the character stays.
  EXPECT_EQ(decode(std::vector{ch(27)} + text("[1\r")),
            std::vector{pressed(keys::Return)});
  // A very long parameter string still ends at its final byte.
  EXPECT_EQ(
      decode(std::vector{ch(27), ch('[')} + text(std::string(100, '1')) + text("~a")),
      std::vector{pressed("a")});
}

TEST(TerminalKeys, HoldsAnEscapeUntilIdle) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.holding());
  decoder.character(27);
  EXPECT_TRUE(decoder.holding());
  EXPECT_EQ(decoder.next(), std::nullopt);
  decoder.character('[');
  EXPECT_TRUE(decoder.holding());
  decoder.character('A');
  EXPECT_FALSE(decoder.holding());
  EXPECT_EQ(decoder.next(), pressed(keys::Up));
  decoder.character(27);
  decoder.idle();
  EXPECT_FALSE(decoder.holding());
  EXPECT_EQ(decoder.next(), pressed(keys::Escape));
  EXPECT_EQ(decoder.next(), std::nullopt);
}

// ESC steps back out of a dialogue, so a lone ESC must not be mistaken
// for the start of an arrow's or F-key's sequence, nor the reverse. After
// an ESC the console waits briefly for more (a sequence's rest comes at
// once); only a begun sequence is waited for longer; nothing held, no
// wait at all but for the next key.
TEST(TerminalKeys, WaitsBrieflyAfterALoneEscapeAndLongerInsideASequence) {
  struct Case {
    const char* name;
    std::vector<Input> inputs;
    int wait;
    std::vector<TerminalEvent> keys;  // once the wait ends with nothing
  };
  const int brief = KeyDecoder::EscapeWaitMs;
  const int gap = KeyDecoder::SequenceGapMs;
  const Case cases[] = {
      {"nothing held", {}, -1, {}},
      {"ESC alone", {ch(27)}, brief, {pressed(keys::Escape)}},
      {"ESC O (F1 begun, or ESC and O)",
       {ch(27), ch('O')},
       brief,
       {pressed(keys::Escape), pressed("O")}},
      {"ESC [ (an arrow begun)", {ch(27), ch('[')}, gap, {}},
      {"ESC [ 1 1 (F1 begun)", text("\x1b[11"), gap, {}},
      {"an arrow whole", text("\x1b[A"), -1, {pressed(keys::Up)}},
      {"F1 whole", text("\x1bOP"), -1, {pressed(keys::F1)}},
      {"F5 whole", text("\x1b[15~"), -1, {pressed(keys::scan(63))}},
  };
  EXPECT_GT(brief, 0);
  EXPECT_LE(brief, 50);  // ESC must still feel at once
  EXPECT_GT(gap, brief);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    for (const Input& in : c.inputs) {
      decoder.character(static_cast<char32_t>(in.value));
    }
    EXPECT_EQ(decoder.waitMs(), c.wait);
    if (c.wait >= 0) {
      decoder.idle();
    }
    EXPECT_EQ(decoder.waitMs(), -1);
    std::vector<TerminalEvent> got;
    while (auto e = decoder.next()) {
      got.push_back(*e);
    }
    EXPECT_EQ(got, c.keys);
  }
  // The rest of an arrow that comes within the wait still makes the arrow.
  KeyDecoder decoder;
  decoder.character(27);
  ASSERT_EQ(decoder.waitMs(), brief);
  decoder.character('[');
  decoder.character('B');
  EXPECT_EQ(decoder.next(), pressed(keys::Down));
  EXPECT_EQ(decoder.next(), std::nullopt);
}

}  // namespace
}  // namespace kora
