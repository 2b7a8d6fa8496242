#pragma once

#include "platform/graphics_screen.h"

namespace kora {

// A made-up map drawn with every primitive of the graphics screen (frame
// and viewport, world window, region outlines, tile and colour fills, a
// styled grid, symbols, labels OR-ed into video memory, title, banner and
// a bottom-line prompt), to look at the screen's output without the
// mapping subsystem: in PNG files, in the terminal and in benchmarks.
void drawDemoPicture(GraphicsScreen& g);

}  // namespace kora
