#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "shell/session.h"

namespace kora {

// The data extent of the coordinate records read, and its width-to-height
// proportion. The extent starts from the first record read, so a map
// anywhere (in metres far from the origin, or wholly below 0) fills the
// screen; with no record it is the point (0, 0).
struct MapExtent {
  float xMin = 0;
  float xMax = 0;
  float yMin = 0;
  float yMax = 0;
  // The width and height the window is set from. Both are the extent's
  // own ranges unless one of them is not above 0 (every point on one
  // vertical or horizontal line, or no point at all): such a range takes
  // the other one, and when neither is above 0 both are one world unit,
  // so the window always has an area.
  float width() const;
  float height() const;
  float aspect() const { return width() / height(); }
};

// The base map of a mapping session: the coordinate points, the regions
// and their centre points, loaded once when the session starts.
struct BaseMap {
  std::int16_t pointCount = 0;      // N
  std::int16_t perimeterCount = 0;  // P: points 1..P run round the outline
  // Slot k (1..N) holds the record whose own point number is k; slot 0 is
  // unused. A slot no record names stays at (0, 0).
  std::vector<float> x;
  std::vector<float> y;
  MapExtent extent;

  std::int16_t maxVertices = 0;  // M from the region file's header
  // Region r is regions[r - 1]: its vertex point numbers in drawing order.
  std::vector<std::vector<std::int16_t>> regions;
  // Region r's centre point is centreX[r - 1], centreY[r - 1].
  std::vector<float> centreX;
  std::vector<float> centreY;

  // Which regions the map shows when only some were chosen.
  std::vector<bool> regionShown;
  bool partialSelection = false;

  int regionCount() const { return static_cast<int>(regions.size()); }
  bool hasPoint(int k) const { return k >= 1 && k <= pointCount; }
  float X(int k) const { return x[static_cast<std::size_t>(k)]; }
  float Y(int k) const { return y[static_cast<std::size_t>(k)]; }
  const std::vector<std::int16_t>& region(int r) const {
    return regions[static_cast<std::size_t>(r - 1)];
  }
  float centreXOf(int r) const { return centreX[static_cast<std::size_t>(r - 1)]; }
  float centreYOf(int r) const { return centreY[static_cast<std::size_t>(r - 1)]; }
  // Whether region r is drawn, filled and numbered: every region unless
  // the user chose some and left this one out.
  bool drawsRegion(int r) const {
    return !partialSelection || regionShown[static_cast<std::size_t>(r - 1)];
  }
};

// The base map from the bytes of the coordinate, region and region
// centre-point files. Only the N coordinate records are read; the rest of
// that file is ignored. A record whose point number lies outside 1..N is
// read and left out (it names no slot, and its values do not widen the
// extent); a repeated number overwrites the earlier slot, and the extent
// keeps both records' values. A region vertex outside 1..N is kept and
// skipped where the map is drawn. A file that ends early raises error 62,
// a number beyond its range error 6, a negative count error 9, at the
// location of the file being read.
BaseMap parseBaseMap(std::string_view coordinates, std::string_view regions,
                     std::string_view centres);

// Reads prefix + ".COO", ".REG" and ".PNT" in turn.
BaseMap loadBaseMap(Session& s);

}  // namespace kora
