// The software path's picture drawn whole into a surface, at whole steps and stepped down for
// --scale fit, beside a memset of the surface's picture: what a pixel of each way costs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "host/sdl/scaled_picture.h"

namespace vx {
namespace {

// Squares of colour with stray pixels between them, as the game's pictures are.
std::unique_ptr<Framebuffer> busy_screen() {
  auto screen = std::make_unique<Framebuffer>();
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      (*screen)[static_cast<std::size_t>(y * kScreenWidth + x)] =
          static_cast<std::uint8_t>(((x / 7) ^ (y / 5)) % 16);
  return screen;
}

void draw_whole(benchmark::State& state, Scaling scaling) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  const auto screen = busy_screen();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
  SurfaceView surface{pixels.data(), w * 4, w, h, 4, {}, {}, true};
  for (std::uint32_t i = 0; i < 16; ++i) surface.colours[i] = kPalette[i];
  ScaledPicture picture(scaling);
  for (auto _ : state) {
    picture.invalidate();
    benchmark::DoNotOptimize(picture.update(*screen, surface).data());
    benchmark::ClobberMemory();
  }
  const PixelRect place = picture_place(w, h, scaling);
  state.counters["ns_per_pixel"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * place.w * place.h,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Picture_Whole(benchmark::State& state) {
  draw_whole(state, Scaling::whole);
}
void BM_Picture_Fit(benchmark::State& state) {
  draw_whole(state, Scaling::fit);
}
BENCHMARK(BM_Picture_Whole)->Args({1280, 960})->Args({1920, 1080});
BENCHMARK(BM_Picture_Fit)->Args({1280, 800})->Args({1920, 1080});

// The floor: the picture's bytes written by memset.
void BM_Picture_Memset(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0)) * state.range(1) * 4;
  std::vector<std::uint8_t> pixels(bytes);
  int value = 0;
  for (auto _ : state) {
    std::memset(pixels.data(), ++value & 255, bytes);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_pixel"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0) * state.range(1),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Picture_Memset)->Args({1280, 960})->Args({1440, 1080});

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
