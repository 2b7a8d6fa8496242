/*
 * Turns PC colours into terminal colour pairs: once a mode is chosen, the look functions pack
 * foreground and background into one pair number, which pairColours unpacks with the same base, so
 * packing and unpacking must change together.
 */
#include "frontends/terminal/terminal_colours.h"

namespace kora {

ColourMode chooseColourMode(bool mono, bool terminalHasColours, int colours,
                            int colourPairs) {
  if (mono || !terminalHasColours) {
    return ColourMode::Mono;
  }
  // A terminal with 16 colours but fewer than 256 pairs drops to Eight, which needs 64.
  if (colours >= 16 && colourPairs >= colourPairCount(ColourMode::Sixteen)) {
    return ColourMode::Sixteen;
  }
  if (colours >= 8 && colourPairs >= colourPairCount(ColourMode::Eight)) {
    return ColourMode::Eight;
  }
  return ColourMode::Mono;
}

int terminalColour(int pcColour) {
  const int base = pcColour & 7;
  // Bits 0 and 2 change places while bits 1 and 3 stay, so 11 (1011) becomes 14 (1110).
  const int swapped = (base & 2) | ((base & 1) << 2) | ((base & 4) >> 2);
  return swapped | (pcColour & 8);
}

CellLook cellLook(ColourMode mode, int fg, int bg) {
  fg &= 15;
  bg &= 7;
  switch (mode) {
    case ColourMode::Sixteen:
      return {fg + 16 * bg, false};
    case ColourMode::Eight:
      return {(fg & 7) + 8 * bg, fg >= 8};
    case ColourMode::Mono:
      break;
  }
  return {};
}

CellLook pictureLook(ColourMode mode, int fg, int bg) {
  fg &= 15;
  bg &= 15;
  switch (mode) {
    case ColourMode::Sixteen:
      return {fg + 16 * bg, false};
    case ColourMode::Eight:
      return {(fg & 7) + 8 * (bg & 7), fg >= 8};
    case ColourMode::Mono:
      break;
  }
  return {};
}

CellLook borderLook(ColourMode mode, int border) {
  border &= 15;
  switch (mode) {
    case ColourMode::Sixteen:
      return {border + 16 * border, false};
    case ColourMode::Eight:
      // Times 9 is b + 8 * b, one colour on both sides: border 12 gives 4 * 9 = 36.
      return {(border & 7) * 9, false};
    case ColourMode::Mono:
      break;
  }
  return {};
}

int colourPairCount(ColourMode mode) {
  switch (mode) {
    case ColourMode::Sixteen:
      return 256;
    case ColourMode::Eight:
      return 64;
    case ColourMode::Mono:
      break;
  }
  return 1;
}

PairColours pairColours(ColourMode mode, int pair) {
  const int base = mode == ColourMode::Sixteen ? 16 : 8;
  // In Eight, pair 36 splits into 36 % 8 = 4 and 36 / 8 = 4.
  return {terminalColour(pair % base), terminalColour(pair / base)};
}

}  // namespace kora
