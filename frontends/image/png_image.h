#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics_screen.h"

namespace kora {

// The graphics screen as a PNG image: 320 x 200 pixels in the four palette
// colours (a palette image of 2 bits per pixel). Empty when encoding fails.
std::string encodePng(const GraphicsScreen& screen);

// Writes the PNG to a new file; false when the file exists already or
// cannot be written (nothing is left behind then).
bool writeNewPngFile(const std::string& path, const GraphicsScreen& screen);
// Writes the PNG, replacing any file of that name.
bool writePngFile(const std::string& path, const GraphicsScreen& screen);

// A PNG read back as red, green and blue pixels, row by row.
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  const Rgb& at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y * width + x)];
  }
};
std::optional<DecodedImage> decodePng(std::string_view bytes);

// The screen's pixels as 8-bit red, green, blue and alpha, row by row.
std::vector<std::uint8_t> screenRgba(const GraphicsScreen& screen);

}  // namespace kora
