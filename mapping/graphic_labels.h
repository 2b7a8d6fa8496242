#pragma once

#include <string_view>

#include "mapping/base_map.h"
#include "platform/graphics_screen.h"

namespace kora {

// A number label laid over the map at a world position of the current
// window: each character's 8 x 8 shape folded into a 4-pixel group (dots 1
// and 2 give the first pixel's colour, and so on) and OR-ed into the video
// memory, so the map under it stays. The label starts on the first 4-pixel
// boundary right of the point and its bottom dot row on the first multiple
// of 8 below it; a character that would start right of column 314, or
// whose rows would leave pixel rows 5 to 189, ends the label.
void drawGraphicLabel(GraphicsScreen& g, std::string_view text, float x, float y);

// Region r's number in the text cell holding the pixel 5 right of and 5
// below its centre point, which is marked with a black dot. Not printed in
// the screen's outer columns or on text rows 1, 24 and 25.
void drawRegionNumber(GraphicsScreen& g, const BaseMap& base, int r);

}  // namespace kora
