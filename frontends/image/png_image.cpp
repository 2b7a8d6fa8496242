/*
 * Converts the graphics screen's packed video memory to PNG data, PNG files or RGBA pixels, and
 * decodes PNG data to RGB. Both outgoing conversions walk the pixels through forEachPixel(), one
 * keeping the palette index and the other looking up its colour. The file writers share writePng()
 * and differ only in the mode the file is opened with. libpng's simplified interface does the
 * coding, with a png_image structure carrying the state between its calls.
 */
#include "frontends/image/png_image.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace kora {

namespace {

// Calls visit(colour) for every pixel, row by row from the top left.
template <typename Visit>
void forEachPixel(const GraphicsScreen& screen, Visit visit) {
  for (int y = 0; y < GraphicsScreen::Height; ++y) {
    const int row = GraphicsScreen::rowOffset(y);
    for (int b = 0; b < GraphicsScreen::BytesPerRow; ++b) {
      const std::uint8_t byte = screen.videoByte(row + b);
      // The leftmost pixel sits in the top two bits: byte 0x1B gives colours 0, 1, 2, 3.
      for (int shift = 6; shift >= 0; shift -= 2) {
        visit(static_cast<std::uint8_t>((byte >> shift) & 3));
      }
    }
  }
}

// One byte per pixel, the palette index, as the simplified writer takes a
// colour-mapped image.
std::vector<std::uint8_t> paletteIndices(const GraphicsScreen& screen) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(GraphicsScreen::Width * GraphicsScreen::Height));
  forEachPixel(screen, [&](std::uint8_t colour) { out.push_back(colour); });
  return out;
}

png_image pngHeader() {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = GraphicsScreen::Width;
  image.height = GraphicsScreen::Height;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  // Two bits per pixel give indices 0 to 3, matching the four entries of paletteBytes().
  image.colormap_entries = 4;
  return image;
}

std::array<std::uint8_t, 12> paletteBytes() {
  std::array<std::uint8_t, 12> map{};
  for (std::size_t c = 0; c < 4; ++c) {
    map[3 * c] = GraphicsPalette[c].r;
    map[3 * c + 1] = GraphicsPalette[c].g;
    map[3 * c + 2] = GraphicsPalette[c].b;
  }
  return map;
}

bool writeTo(std::FILE* f, const std::string& bytes) {
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose() stands first so that the file is closed even after a short write; its result counts
  // because buffered bytes may fail only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

std::string encodePng(const GraphicsScreen& screen) {
  const auto indices = paletteIndices(screen);
  const auto map = paletteBytes();
  png_image image = pngHeader();
  png_alloc_size_t size = 0;
  // With no buffer given, this pass only finds the size needed. A row stride of 0 means that the
  // rows follow each other without gaps.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, indices.data(), 0,
                                map.data()) == 0) {
    png_image_free(&image);
    return {};
  }
  std::string out(size, '\0');
  // The second pass starts from a fresh header, independent of what the first left in the
  // structure.
  image = pngHeader();
  if (png_image_write_to_memory(&image, out.data(), &size, 0, indices.data(), 0,
                                map.data()) == 0) {
    png_image_free(&image);
    return {};
  }
  // size now holds the number of bytes really written.
  out.resize(size);
  return out;
}

namespace {

// Writes the screen's PNG to a file opened in `mode`; a file this call made
// and could not finish is removed.
bool writePng(const std::string& path, const GraphicsScreen& screen, const char* mode) {
  // Encoding comes before opening, so a picture that cannot be encoded leaves an existing file
  // untouched.
  const std::string bytes = encodePng(screen);
  if (bytes.empty()) {
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), mode);
  if (f == nullptr) {
    return false;
  }
  if (!writeTo(f, bytes)) {
    // In "wbx" mode an existing file has already made fopen() fail, so only a file created here is
    // removed.
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

// "x": the file is made new, never one already there.
bool writeNewPngFile(const std::string& path, const GraphicsScreen& screen) {
  return writePng(path, screen, "wbx");
}

bool writePngFile(const std::string& path, const GraphicsScreen& screen) {
  return writePng(path, screen, "wb");
}

std::optional<DecodedImage> decodePng(std::string_view bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    return std::nullopt;
  }
  // Set between the two read calls: the first fills in the width and height, and the format then
  // decides both the buffer size and the conversion to three bytes per pixel.
  image.format = PNG_FORMAT_RGB;
  DecodedImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  std::vector<std::uint8_t> buffer(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  out.pixels.resize(buffer.size() / 3);
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    out.pixels[i] = Rgb{buffer[3 * i], buffer[3 * i + 1], buffer[3 * i + 2]};
  }
  return out;
}

std::vector<std::uint8_t> screenRgba(const GraphicsScreen& screen) {
  std::vector<std::uint8_t> out;
  out.reserve(
      static_cast<std::size_t>(4 * GraphicsScreen::Width * GraphicsScreen::Height));
  forEachPixel(screen, [&](std::uint8_t colour) {
    const Rgb& c = GraphicsPalette[colour];
    // Alpha is 255 for all four colours, so the background colour is opaque too.
    out.insert(out.end(), {c.r, c.g, c.b, 255});
  });
  return out;
}

}  // namespace kora
