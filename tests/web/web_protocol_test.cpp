/*
 * Checks the messages that pass between the server and the page, in both directions. ScreenEncoder
 * compares a Machine with what it sent last and returns a stream of framed messages; FrameReader
 * cuts such a stream back into messages, each a kind byte followed by its payload. PageText
 * applies Text payloads as the page would, so the tests can compare its cells with the real
 * screen. An encoder keeps state between calls, so the first update sends the whole screen and
 * later ones only differences. The last test covers the key messages that come from the page.
 */
#include "frontends/web/web_protocol.h"

#include <gtest/gtest.h>

#include <random>

namespace kora::web {
namespace {

// The Text payloads of a stream of messages, in order.
std::vector<std::string> textPayloads(const std::string& stream) {
  FrameReader reader;
  reader.append(stream);
  std::vector<std::string> out;
  while (auto m = reader.next()) {
    if ((*m)[0] == static_cast<char>(Message::Text)) {
      out.push_back(m->substr(1));
    }
  }
  // EXPECT is used here because a gtest ASSERT can only stand in a function that returns void.
  EXPECT_FALSE(reader.broken());
  return out;
}

void expectSame(const PageText& page, const Screen& screen) {
  for (int row = 1; row <= Screen::Rows; ++row) {
    for (int col = 1; col <= Screen::Cols; ++col) {
      // The page counts cells from 0, row by row, while the screen counts rows and columns from 1.
      // A failed ASSERT leaves this helper only, not the test that called it.
      ASSERT_EQ(page.cells[static_cast<std::size_t>((row - 1) * Screen::Cols + col - 1)],
                screen.cell(row, col))
          << "row " << row << " col " << col;
    }
  }
  EXPECT_EQ(page.border, screen.border());
  EXPECT_EQ(page.cursorRow, screen.cursorRow());
  EXPECT_EQ(page.cursorCol, screen.cursorCol());
}

TEST(ScreenEncoder, ThePageFollowsTheScreenThroughRandomChangesSentAsChanges) {
  Machine machine;
  ScreenEncoder encoder;
  PageText page;
  // The fixed seed gives the same sequence of changes on each run, so a failure can be repeated.
  std::mt19937 random(7);
  const auto first = textPayloads(encoder.update(machine));
  ASSERT_EQ(first.size(), 1u);
  // Three bytes for border and cursor, four for the header of a single run, then three for each
  // cell.
  EXPECT_EQ(first[0].size(), 3u + 4u + 3u * Screen::Rows * Screen::Cols);  // every cell
  ASSERT_TRUE(page.apply(first[0]));
  for (int step = 0; step < 300; ++step) {
    const int changes = static_cast<int>(random() % 6);
    for (int k = 0; k < changes; ++k) {
      machine.screen.setColours(static_cast<int>(random() % 16),
                                static_cast<int>(random() % 8));
      machine.screen.locate(static_cast<int>(random() % 25) + 1,
                            static_cast<int>(random() % 80) + 1);
      machine.screen.print(
          std::string(random() % 5 + 1, static_cast<char>(random() % 256)));
    }
    // The border changes at steps 0, 50 and so on up to 250, taking the values 0 to 5.
    if (step % 50 == 0) {
      machine.screen.setBorder(step / 50);
    }
    const auto payloads = textPayloads(encoder.update(machine));
    // A step may change nothing, for instance when it draws no changes, and then no Text message
    // is due.
    ASSERT_LE(payloads.size(), 1u);
    for (const auto& p : payloads) {
      ASSERT_TRUE(page.apply(p));
    }
    expectSame(page, machine.screen);
  }
}

TEST(ScreenEncoder, OnlyChangedCellsGoOutAndNothingWhenNothingChanged) {
  Machine machine;
  ScreenEncoder encoder;
  encoder.update(machine);
  EXPECT_EQ(encoder.update(machine), "");
  machine.screen.locate(1, 1);  // the cursor was there already
  EXPECT_EQ(encoder.update(machine), "");
  machine.screen.locate(3, 10);
  machine.screen.print("A");
  machine.screen.locate(3, 12);
  machine.screen.print("B");  // one unchanged cell between: one run
  const auto payloads = textPayloads(encoder.update(machine));
  ASSERT_EQ(payloads.size(), 1u);
  const std::string runs = payloads[0].substr(3);
  // The run covers columns 10 to 12: a four-byte header and three cells of three bytes. Sending
  // the unchanged cell costs three bytes, less than the header of a second run.
  ASSERT_EQ(runs.size(), 4u + 3u * 3u);
  // The start is 169 counted from 0, which fits in the low byte of the two-byte start; the cell
  // count follows at index 2.
  EXPECT_EQ(static_cast<unsigned char>(runs[0]), 2 * 80 + 9);  // row 3, column 10
  EXPECT_EQ(runs[2], 3);
  EXPECT_EQ(runs[4], 'A');
  // The third cell begins at 4 + 2 * 3 = 10.
  EXPECT_EQ(runs[10], 'B');
  EXPECT_EQ(payloads[0][1], 3);  // the cursor after the B
  EXPECT_EQ(payloads[0][2], 13);
}

TEST(ScreenEncoder, TheGraphicsScreenGoesOutWhenShownAndWhenItChanges) {
  Machine machine;
  ScreenEncoder encoder;
  auto kinds = [](const std::string& stream) {
    FrameReader reader;
    reader.append(stream);
    std::string out;
    while (auto m = reader.next()) out += (*m)[0];
    return out;
  };
  EXPECT_EQ(kinds(encoder.update(machine)), "TM");
  machine.graphics.show();
  machine.graphics.setPixel(5, 3, 2);
  machine.graphics.locate(25, 1);
  machine.graphics.print("MAP");
  const std::string stream = encoder.update(machine);
  // The mode message comes before the picture, and no Text message goes out as the text screen did
  // not change.
  EXPECT_EQ(kinds(stream), "MG");
  EXPECT_EQ(kinds(encoder.update(machine)), "");
  FrameReader reader;
  reader.append(stream);
  // Skips the mode message, so that the next one is the graphics message.
  reader.next();
  const std::string g = reader.next()->substr(1);
  ASSERT_EQ(g.size(), 16000u + 1000u);
  // Pixel (5, 3): row 3 from the top, byte 1, the second pixel of four.
  EXPECT_EQ(static_cast<unsigned char>(g[3 * 80 + 1]), 2 << 4);
  // The text cells follow the 16000 pixel bytes, 40 to a row, so row 25, column 1 is at 16000 +
  // 960.
  EXPECT_EQ(g.substr(16000 + 24 * 40, 3), "MAP");
  machine.graphics.setPixel(0, 199, 3);
  EXPECT_EQ(kinds(encoder.update(machine)), "G");
  machine.graphics.hide();
  EXPECT_EQ(kinds(encoder.update(machine)), "M");
}

TEST(FrameReader, WholeFramesOnlyAndAnOversizedOneBreaksTheStream) {
  FrameReader reader;
  const std::string two =
      frame(Message::Key, "a") + frame(Message::Ready, readyPayload(3, 1));
  // These eight bytes hold the first frame and only the beginning of the second.
  reader.append(two.substr(0, 8));
  ASSERT_EQ(reader.next(), "Ka");
  EXPECT_EQ(reader.next(), std::nullopt);  // the second is not all there
  reader.append(two.substr(8));
  // The two numbers are four bytes each, low byte first; the length is given because the text
  // contains zero bytes.
  EXPECT_EQ(reader.next(), std::string("R\3\0\0\0\1\0\0\0", 9));
  FrameReader bad;
  // The announced length is far too large, and the reader gives up at once instead of waiting for
  // that many bytes.
  bad.append(std::string("T\xff\xff\xff\x7f", 5));
  EXPECT_EQ(bad.next(), std::nullopt);
  EXPECT_TRUE(bad.broken());
}

TEST(PageText, MalformedPayloadsAreRefused) {
  PageText page;
  EXPECT_FALSE(page.apply("\1\1"));
  // The start is 0x07CF = 1999, the last cell, so a run of two would reach cell 2000.
  EXPECT_FALSE(page.apply(std::string("\1\1\1\xcf\x07\2\0", 7)));  // past the last cell
  // Two cells need six bytes, but only three follow the run header.
  EXPECT_FALSE(page.apply(std::string("\1\1\1\0\0\2\0abc", 10)));  // cut short
  EXPECT_TRUE(page.apply(std::string("\1\1\1\0\0\1\0a\7\0", 10)));
  EXPECT_EQ(page.cells[0].ch, 'a');
}

TEST(KeyFromPage, TheKeysAPageMaySend) {
  // "c" is followed by one character in UTF-8, "s" by a scan code in decimal digits.
  const struct {
    std::string message;
    std::optional<Key> key;
  } cases[] = {
      {"ca", Key("a")},
      {"c\r", keys::Return},
      {"c\b", keys::Backspace},
      {"c\x1b", keys::Escape},
      {"c\xc3\xa9", Key("\x82")},      // é is CP437 130
      {"c\xe2\x96\x91", Key("\xb0")},  // a shade block, CP437 176
      {"s59", keys::F1},
      {"s68", keys::F10},
      {"s72", keys::Up},
      {"s83", keys::Del},
      {"cab", std::nullopt},                  // two characters
      {"c\xe2\x82", std::nullopt},            // a cut UTF-8 sequence
      {"c\xe4\xb8\xad", std::nullopt},        // no CP437 form
      {"c\x01", std::nullopt},                // a control character
      {std::string("c\0", 2), std::nullopt},  // code 0 starts a two-byte key
      {"s70", std::nullopt},                  // no key has it
      {"s59x", std::nullopt},
      {"s", std::nullopt},
      {"x1", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keyFromPage(c.message), c.key) << "message \"" << c.message << "\"";
  }
}

}  // namespace
}  // namespace kora::web
