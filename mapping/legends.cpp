/*
 * Draws the legends of the variable, points and network overlays, each ending with the
 * print-screen offer. All three begin with startLegend, which prepares the screen they draw on.
 * The points and network legends hand a callback to drawLegendEntries, which steps through the
 * rows, while the variable legend lays out its own tiled boxes.
 */
#include "mapping/overlay_drawing.h"
#include "shell/picture.h"
#include "shell/print_screen.h"
#include "shell/screen_ops.h"

namespace kora {

namespace {

// The cleared graphics screen in pixel coordinates, the heading on row 2.
GraphicsScreen& startLegend(Session& s, std::string_view heading) {
  GraphicsScreen& g = s.machine.graphics;
  // A window left from the map would rescale the pixel positions the legends use.
  g.releaseWindow();
  g.clear();
  printLine(s);
  print(s, heading);
  return g;
}

std::string boundText(float b) { return formatPicture("##,####", {b}); }

// The entries of the points and network legends: entry i (1-based) with
// its sample drawn around pixel row y - 4, its label at text row y / 8,
// column 10, on rows 5, 7, 9 ... 21. Then the print-screen offer.
template <typename Entry>
void drawLegendEntries(Session& s, std::string_view heading, int count, Entry entry) {
  GraphicsScreen& g = startLegend(s, heading);
  printLine(s);
  printLine(s);
  // y is raised before use, so entry 1 has y = 40 on text row 5 and entry 9 has y = 168 on row 21.
  int y = 24;
  for (int i = 1; i <= count; ++i) {
    y += 16;
    locate(s, y / 8, 1);
    entry(g, i, y);
    printLine(s);
  }
  askPrintScreen(s);
}

}  // namespace

void drawVariableLegend(Session& s, const MapSession& m) {
  GraphicsScreen& g = startLegend(s, "Variable Legend: " + m.thematic.name);
  printLine(s);
  const ClassBounds& c = m.thematic.classes;
  int x = 0;
  int y = 0;
  for (int k = 1; k <= c.classCount(); ++k) {
    // The fifth box has y = 160 and its bounds on rows 21 and 22, so the sixth class starts again
    // at the top of the right half. Nine classes split into 5 and 4.
    if (g.cursorRow() > 21) {
      y = 0;
      x = 160;
    }
    y += 32;
    g.box(x, y, x + 30, y + 16, 2);
    // The fill starts inside the box and is bounded by its outline in colour 2, so the box must be
    // drawn first.
    g.fillTile(x + 25, y + 8, classTile(k), 2);
    // Text cells are 8 pixels: at y = 32 the bounds go on rows 5 and 6, in column 6, or 26 in the
    // right half, just clear of the box.
    printAt(s, y / 8 + 1, x / 8 + 6, ">= " + boundText(c.bound(k)));
    printAt(s, y / 8 + 2, x / 8 + 6, "<  " + boundText(c.bound(k + 1)));
  }
  askPrintScreen(s);
}

void drawPointsLegend(Session& s, const MapSession& m) {
  const auto& sets = m.points.sets;
  drawLegendEntries(s, "Points Legend: ", static_cast<int>(sets.size()),
                    [&](GraphicsScreen& g, int i, int y) {
                      const int colour = overlayLegendColour(m, i);
                      for (int k = 1; k <= 6; ++k) {
                        // Odd sets get filled circles and even sets small squares, so neighbouring
                        // entries differ in shape whatever their colours.
                        if (i % 2 == 1) {
                          g.circle(8 * k, y - 4, 2, colour);
                          g.fill(8 * k, y - 4, colour, colour);
                        } else {
                          g.filledBox(8 * k - 1, y - 5, 8 * k + 1, y - 3, colour);
                        }
                      }
                      const auto& set = sets[static_cast<std::size_t>(i - 1)];
                      printAt(s, y / 8, 10, set.label);
                      // Column 26 leaves 16 columns for the label, one more than cutLabel keeps by
                      // default.
                      printAt(s, y / 8, 26,
                              "(" + formatPicture("##", {set.points.count()}) + " PTS)");
                    });
}

void drawNetworkLegend(Session& s, const MapSession& m) {
  const auto& nets = m.networks.networks;
  drawLegendEntries(s, "Network Legend:  ", static_cast<int>(nets.size()),
                    [&](GraphicsScreen& g, int i, int y) {
                      // The bar ends at pixel 48, clear of the label, whose column 10 begins at
                      // pixel 72.
                      g.filledBox(0, y - 4, 48, y - 2, overlayLegendColour(m, i));
                      printAt(s, y / 8, 10, nets[static_cast<std::size_t>(i - 1)].label);
                    });
}

}  // namespace kora
