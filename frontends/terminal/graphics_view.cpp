#include "frontends/terminal/graphics_view.h"

#include <chafa.h>

#include <algorithm>
#include <limits>

#include "frontends/image/png_image.h"
#include "platform/cp437.h"

namespace kora {

namespace {

constexpr std::string_view KittyOk = "\x1b_Gi=31;OK";

#if defined(__SANITIZE_THREAD__)
constexpr bool ThreadSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool ThreadSanitizerBuild = true;
#else
constexpr bool ThreadSanitizerBuild = false;
#endif
#else
constexpr bool ThreadSanitizerBuild = false;
#endif

// The device attributes' answer: ESC [ ? then numbers separated by ";",
// then "c". Returns the numbers' text, or npos when there is none yet.
std::string_view deviceAttributes(std::string_view replies) {
  std::size_t from = 0;
  while ((from = replies.find("\x1b[?", from)) != std::string_view::npos) {
    std::size_t end = from + 3;
    while (end < replies.size() &&
           ((replies[end] >= '0' && replies[end] <= '9') || replies[end] == ';')) {
      ++end;
    }
    if (end < replies.size() && replies[end] == 'c') {
      return replies.substr(from + 3, end - from - 3);
    }
    from += 3;
  }
  return std::string_view{nullptr, 0};
}

int nearestPaletteColour(gint packed) {
  const int r = (packed >> 16) & 255, g = (packed >> 8) & 255, b = packed & 255;
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (int c = 0; c < 4; ++c) {
    const Rgb& p = GraphicsPalette[static_cast<std::size_t>(c)];
    const int d = (r - p.r) * (r - p.r) + (g - p.g) * (g - p.g) + (b - p.b) * (b - p.b);
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

// A canvas of cols x rows cells of cellWidth x cellHeight pixels, holding
// the image exactly: no contrast changes, no dithering.
ChafaCanvas* newCanvas(ChafaPixelMode pixelMode, int cols, int rows, int cellWidth,
                       int cellHeight, const ChafaSymbolMap* symbols) {
  // Matching symbols to cells gains from worker threads; the pixel modes'
  // palette work on so small a picture does not. The thread sanitizer
  // cannot see the locks inside the (uninstrumented) worker pool and
  // reports races that are none, so its builds use one thread.
  const bool threads = pixelMode == CHAFA_PIXEL_MODE_SYMBOLS && !ThreadSanitizerBuild;
  chafa_set_n_threads(threads ? -1 : 1);
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_pixel_mode(config, pixelMode);
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_geometry(config, cols, rows);
  chafa_canvas_config_set_cell_geometry(config, cellWidth, cellHeight);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  if (symbols != nullptr) {
    chafa_canvas_config_set_symbol_map(config, symbols);
  }
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_config_unref(config);
  return canvas;
}

constexpr int MaxBlockCols = 160;

// Cell i of n spread over `length` terminal cells: [first, end).
std::pair<int, int> span(int i, int n, int length) {
  return {i * length / n, (i + 1) * length / n};
}

// The screen's pixels stretched to width x height by taking the nearest
// pixel, so the canvas gets the image at its own size: nothing is filtered
// and no colour bleeds into the neighbouring cells.
std::vector<std::uint8_t> enlargedRgba(const GraphicsScreen& screen, int width,
                                       int height) {
  const auto rgba = screenRgba(screen);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) *
                                static_cast<std::size_t>(height) * 4);
  std::vector<int> sourceX(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    sourceX[static_cast<std::size_t>(x)] = x * GraphicsScreen::Width / width;
  }
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src =
        rgba.data() + static_cast<std::size_t>((y * GraphicsScreen::Height / height) *
                                               GraphicsScreen::Width * 4);
    std::uint8_t* dst =
        out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
    for (int x = 0; x < width; ++x) {
      std::copy_n(src + sourceX[static_cast<std::size_t>(x)] * 4, 4, dst + x * 4);
    }
  }
  return out;
}

bool textCell(const GraphicsScreen& screen, int row, int col) {
  return screen.cellChar(row, col) != ' ' && screen.cellIntact(row, col);
}

bool blankCell(const GraphicsScreen& screen, int row, int col) {
  return screen.cellChar(row, col) == ' ' && screen.cellIntact(row, col);
}

void layTextOver(const GraphicsScreen& screen, BlockArt& art) {
  constexpr int Rows = GraphicsScreen::TextRows, Cols = GraphicsScreen::TextCols;
  for (int row = 1; row <= Rows; ++row) {
    const auto [top, bottom] = span(row - 1, Rows, art.rows);
    if (top >= bottom) {
      continue;
    }
    const int middle = top + (bottom - top - 1) / 2;
    int col = 1;
    while (col <= Cols) {
      if (!textCell(screen, row, col)) {
        ++col;
        continue;
      }
      // A phrase: text cells with at most single blanks between them.
      int last = col;
      while (last + 1 <= Cols && (textCell(screen, row, last + 1) ||
                                  (last + 2 <= Cols && blankCell(screen, row, last + 1) &&
                                   textCell(screen, row, last + 2)))) {
        last += textCell(screen, row, last + 1) ? 1 : 2;
      }
      const int left = span(col - 1, Cols, art.cols).first;
      const int right = span(last - 1, Cols, art.cols).second;
      for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
          art.cells[static_cast<std::size_t>(y * art.cols + x)] = BlockCell{' ', 3, 0};
        }
      }
      for (int c = col; c <= last; ++c) {
        art.cells[static_cast<std::size_t>(middle * art.cols + left + (c - col))].ch =
            cp437ToUnicode(screen.cellChar(row, c));
      }
      col = last + 1;
    }
  }
}

}  // namespace

std::string_view graphicsQuery() {
  return "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";
}

bool graphicsRepliesComplete(std::string_view replies) {
  return deviceAttributes(replies).data() != nullptr;
}

GraphicsProtocol protocolFromReplies(std::string_view replies) {
  const std::string_view attributes = deviceAttributes(replies);
  const std::size_t kitty = replies.find(KittyOk);
  if (kitty != std::string_view::npos) {
    return GraphicsProtocol::Kitty;
  }
  std::size_t from = 0;
  while (attributes.data() != nullptr && from <= attributes.size()) {
    std::size_t end = attributes.find(';', from);
    if (end == std::string_view::npos) {
      end = attributes.size();
    }
    if (attributes.substr(from, end - from) == "4") {
      return GraphicsProtocol::Sixel;
    }
    from = end + 1;
  }
  return GraphicsProtocol::Blocks;
}

GraphicsArea blockArea(int lines, int cols) {
  // 80 x 25 cells, as large as fits with that proportion, up to 160 x 50:
  // there a cell's sextant dots are about one screen pixel each, so more
  // cells show no more and only cost time.
  const int byWidth = std::min(cols, MaxBlockCols);
  const int byHeight = lines * 80 / 25;
  const int width = std::max(1, std::min(byWidth, byHeight));
  return GraphicsArea{width, std::max(1, std::min(lines, width * 25 / 80))};
}

BlockArt renderBlocks(const GraphicsScreen& screen, int cols, int rows,
                      BlockSymbols symbols) {
  BlockArt art;
  art.cols = std::max(1, cols);
  art.rows = std::max(1, rows);
  ChafaSymbolMap* map = chafa_symbol_map_new();
  if (symbols == BlockSymbols::BlocksAndSextants) {
    chafa_symbol_map_add_by_tags(
        map,
        static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SEXTANT |
                                     CHAFA_SYMBOL_TAG_SPACE));
  } else {
    chafa_symbol_map_add_by_tags(
        map, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_SOLID |
                                          CHAFA_SYMBOL_TAG_SPACE));
  }
  ChafaCanvas* canvas =
      newCanvas(CHAFA_PIXEL_MODE_SYMBOLS, art.cols, art.rows, 8, 8, map);
  const int width = 8 * art.cols, height = 8 * art.rows;
  const auto rgba = enlargedRgba(screen, width, height);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), width,
                               height, width * 4);
  art.cells.resize(static_cast<std::size_t>(art.cols * art.rows));
  for (int y = 0; y < art.rows; ++y) {
    for (int x = 0; x < art.cols; ++x) {
      gint fg = 0, bg = 0;
      chafa_canvas_get_colors_at(canvas, x, y, &fg, &bg);
      art.cells[static_cast<std::size_t>(y * art.cols + x)] =
          BlockCell{static_cast<char32_t>(chafa_canvas_get_char_at(canvas, x, y)),
                    static_cast<std::uint8_t>(nearestPaletteColour(fg)),
                    static_cast<std::uint8_t>(nearestPaletteColour(bg))};
    }
  }
  chafa_canvas_unref(canvas);
  chafa_symbol_map_unref(map);
  layTextOver(screen, art);
  return art;
}

std::string renderPixels(const GraphicsScreen& screen, GraphicsProtocol protocol,
                         int scale, CellPixels cell) {
  scale = std::clamp(scale, 1, 16);
  const int width = GraphicsScreen::Width * scale,
            height = GraphicsScreen::Height * scale;
  // The canvas is given cells whose pixels add up to the padded picture
  // exactly, so it takes the picture at its own size and nothing is
  // resampled. Sixel images are made of bands of 6 pixel rows and are cut
  // to whole bands: black rows fill the last band. A kitty image is shown
  // stretched over whole terminal cells: it is filled with black to whole
  // cells of the terminal's own size, so every pixel stays one pixel.
  int cols = GraphicsScreen::TextCols, rows = 0, cellWidth = 8 * scale, cellHeight = 6;
  if (protocol == GraphicsProtocol::Kitty) {
    cellWidth = cell.width > 0 ? cell.width : 8 * scale;
    cellHeight = cell.height > 0 ? cell.height : 8 * scale;
    cols = (width + cellWidth - 1) / cellWidth;
  }
  rows = (height + cellHeight - 1) / cellHeight;
  const int paddedWidth = cols * cellWidth, paddedHeight = rows * cellHeight;
  const auto picture = enlargedRgba(screen, width, height);
  std::vector<std::uint8_t> padded(
      static_cast<std::size_t>(paddedWidth) * static_cast<std::size_t>(paddedHeight) * 4,
      0);
  for (std::size_t i = 3; i < padded.size(); i += 4) {
    padded[i] = 255;
  }
  for (int y = 0; y < height; ++y) {
    std::copy_n(picture.data() +
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4,
                static_cast<std::size_t>(width) * 4,
                padded.data() + static_cast<std::size_t>(y) *
                                    static_cast<std::size_t>(paddedWidth) * 4);
  }
  ChafaCanvas* canvas =
      newCanvas(protocol == GraphicsProtocol::Kitty ? CHAFA_PIXEL_MODE_KITTY
                                                    : CHAFA_PIXEL_MODE_SIXELS,
                cols, rows, cellWidth, cellHeight, nullptr);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, padded.data(),
                               paddedWidth, paddedHeight, paddedWidth * 4);
  GString* text = chafa_canvas_print(canvas, nullptr);
  std::string out(text->str, text->len);
  g_string_free(text, TRUE);
  chafa_canvas_unref(canvas);
  return out;
}

bool pictureRoom(int pixelWidth, int pixelHeight, int lines) {
  if (pixelWidth <= 0 || pixelHeight <= 0 || lines <= 1) {
    return true;
  }
  return pixelWidth >= GraphicsScreen::Width &&
         pixelHeight - pixelHeight / lines >= GraphicsScreen::Height;
}

int pixelScale(int pixelWidth, int pixelHeight, int lines) {
  if (pixelWidth <= 0 || pixelHeight <= 0 || lines <= 1) {
    return 1;
  }
  const int usableHeight = pixelHeight - pixelHeight / lines;
  return std::max(1, std::min(pixelWidth / GraphicsScreen::Width,
                              usableHeight / GraphicsScreen::Height));
}

}  // namespace kora
