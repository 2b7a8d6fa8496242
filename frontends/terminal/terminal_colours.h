#pragma once

namespace kora {

// How the terminal shows the PC's colours.
//   Sixteen: the 16 colours as the terminal's colours 0-15 (the 8 base
//            colours and their bright forms); one colour pair for each
//            foreground/background combination, pair = fg + 16 * bg.
//   Eight:   the 8 base colours; a bright foreground is its base colour in
//            bold; pair = (fg & 7) + 8 * bg.
//   Mono:    the terminal's own colours, no attributes.
// Pair 0 cannot be defined like the others: it is black on black, set up
// as the terminal's assumed default colours.
enum class ColourMode { Mono, Eight, Sixteen };

ColourMode chooseColourMode(bool mono, bool terminalHasColours, int colours,
                            int colourPairs);

// The terminal's colour number for a PC colour 0-15. The PC counts blue,
// green, red as bits 0, 1, 2; the terminal red, green, blue.
int terminalColour(int pcColour);

struct CellLook {
  int pair = 0;
  bool bold = false;
  bool operator==(const CellLook&) const = default;
};

// A character cell in PC colours fg 0-15 on bg 0-7.
CellLook cellLook(ColourMode mode, int fg, int bg);
// A cell of the graphics screen's picture: PC colours 0-15 for both the
// dots and the rest (bright backgrounds as the base colour without sixteen
// colours).
CellLook pictureLook(ColourMode mode, int fg, int bg);
// The area around the 80 x 25 screen, in the border colour 0-15 (its base
// colour without sixteen colours).
CellLook borderLook(ColourMode mode, int border);

// Pairs 1 to colourPairCount - 1 are to be defined with pairColours.
int colourPairCount(ColourMode mode);
struct PairColours {
  int fg = 0;
  int bg = 0;
  bool operator==(const PairColours&) const = default;
};
PairColours pairColours(ColourMode mode, int pair);

}  // namespace kora
