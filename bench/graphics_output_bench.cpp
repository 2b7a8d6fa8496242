// The graphics screen's way out: drawing a map-like picture with every
// primitive, and showing it in the terminal (block art, sixel, kitty) or
// saving it as PNG. Every pan and zoom redraws the map and shows it again,
// so draw plus show should stay well under the tens of milliseconds a
// person notices.

#include <benchmark/benchmark.h>

#include "frontends/demo/demo_picture.h"
#include "frontends/image/png_image.h"
#include "frontends/terminal/graphics_view.h"

namespace {

const kora::GraphicsScreen& picture() {
  static const kora::GraphicsScreen g = [] {
    kora::GraphicsScreen s;
    kora::drawDemoPicture(s);
    return s;
  }();
  return g;
}

void drawPicture(benchmark::State& state) {
  kora::GraphicsScreen g;
  for (auto _ : state) {
    kora::drawDemoPicture(g);
    benchmark::DoNotOptimize(g.memory().data());
  }
}
BENCHMARK(drawPicture)->Unit(benchmark::kMillisecond);

void blockArt(benchmark::State& state) {
  const int cols = static_cast<int>(state.range(0));
  const int rows = static_cast<int>(state.range(1));
  const auto symbols = state.range(2) != 0 ? kora::BlockSymbols::HalfBlocks
                                           : kora::BlockSymbols::BlocksAndSextants;
  for (auto _ : state) {
    auto art = kora::renderBlocks(picture(), cols, rows, symbols);
    benchmark::DoNotOptimize(art.cells.data());
  }
}
BENCHMARK(blockArt)
    ->Args({80, 25, 0})
    ->Args({80, 25, 1})
    ->Args({160, 50, 0})
    ->Args({240, 75, 0})
    ->Unit(benchmark::kMillisecond);

void pixelImage(benchmark::State& state) {
  const auto protocol =
      state.range(0) != 0 ? kora::GraphicsProtocol::Kitty : kora::GraphicsProtocol::Sixel;
  const int scale = static_cast<int>(state.range(1));
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto text = kora::renderPixels(picture(), protocol, scale, {10, 20});
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(pixelImage)
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({0, 3})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond);

void pngImage(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto png = kora::encodePng(picture());
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(pngImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
