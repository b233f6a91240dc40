// The screen's heaviest operations, each beside a memset of the bytes it writes: the memset is
// the floor no drawing routine can go below, so the ratio of the two is what to watch.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/screen.h"

namespace vx {
namespace {

void memset_bytes(benchmark::State& state, std::size_t bytes) {
  std::vector<std::uint8_t> buffer(bytes);
  int colour = 0;
  for (auto _ : state) {
    std::memset(buffer.data(), ++colour & 15, bytes);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["bytes"] = static_cast<double>(bytes);
}

// ---- fill_box of the whole screen ------------------------------------------------------------

constexpr std::size_t kWholeScreen = kScreenWidth * kScreenHeight;

void BM_FillBox_WholeScreen(benchmark::State& state) {
  Screen screen;
  int colour = 0;
  for (auto _ : state) {
    screen.fill_box(0, 0, 639, 479, ++colour & 15);
    benchmark::DoNotOptimize(screen.pixels().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kWholeScreen));
  state.counters["bytes"] = kWholeScreen;
}
void BM_FillBox_WholeScreen_Memset(benchmark::State& state) {
  memset_bytes(state, kWholeScreen);
}
BENCHMARK(BM_FillBox_WholeScreen);
BENCHMARK(BM_FillBox_WholeScreen_Memset);

// ---- flood_fill of the arena -----------------------------------------------------------------

constexpr std::size_t kArena = (631 - 10 + 1) * (349 - 18 + 1);

void draw_frame(Screen& screen) {
  screen.fill_box(0, 0, 639, 479, 7);
  screen.fill_box(10, 18, 631, 349, 0);
}

// The game's own kind of fill, up to its own colour (fill and border both 7).
void BM_FloodFill_Arena(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    state.PauseTiming();
    draw_frame(screen);
    state.ResumeTiming();
    screen.flood_fill(320, 180, 7, 7);
    benchmark::DoNotOptimize(screen.pixels().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kArena));
  state.counters["bytes"] = kArena;
}
// A fill in another colour than its border must remember where it has been.
void BM_FloodFill_Arena_OtherBorder(benchmark::State& state) {
  Screen screen;
  draw_frame(screen);
  int colour = 0;
  for (auto _ : state) {
    screen.flood_fill(320, 180, 1 + (++colour & 1), 7);
    benchmark::DoNotOptimize(screen.pixels().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kArena));
  state.counters["bytes"] = kArena;
}
void BM_FloodFill_Arena_Memset(benchmark::State& state) {
  memset_bytes(state, kArena);
}
BENCHMARK(BM_FloodFill_Arena);
BENCHMARK(BM_FloodFill_Arena_OtherBorder);
BENCHMARK(BM_FloodFill_Arena_Memset);

// ---- draw_ellipse of radii 1 to 200 ----------------------------------------------------------

void draw_circles(Screen& screen, int colour) {
  for (int r = 1; r <= 200; ++r) screen.draw_ellipse(320, 240, static_cast<float>(r), colour);
}

// The pixels the 200 outlines write, counted once one circle at a time.
std::size_t outline_pixels() {
  std::size_t n = 0;
  for (int r = 1; r <= 200; ++r) {
    Screen screen;
    screen.draw_ellipse(320, 240, static_cast<float>(r), 1);
    for (std::uint8_t p : screen.pixels()) n += p != 0;
  }
  return n;
}

void BM_DrawEllipse_Radii1To200(benchmark::State& state) {
  Screen screen;
  int colour = 0;
  for (auto _ : state) {
    draw_circles(screen, ++colour & 15);
    benchmark::DoNotOptimize(screen.pixels().data());
  }
  const std::size_t bytes = outline_pixels();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["bytes"] = static_cast<double>(bytes);
}
void BM_DrawEllipse_Radii1To200_Memset(benchmark::State& state) {
  memset_bytes(state, outline_pixels());
}
// The arcs of the same circles, three quarters of the way round, and the flat ellipses of the
// game's bursts.
void BM_DrawEllipse_Radii1To200_Arcs(benchmark::State& state) {
  Screen screen;
  int colour = 0;
  for (auto _ : state) {
    ++colour;
    for (int r = 1; r <= 200; ++r)
      screen.draw_ellipse(320, 240, static_cast<float>(r), colour & 15, 1.0f, 5.7f);
    benchmark::DoNotOptimize(screen.pixels().data());
  }
}
void BM_DrawEllipse_Radii1To200_Aspect05(benchmark::State& state) {
  Screen screen;
  int colour = 0;
  for (auto _ : state) {
    ++colour;
    for (int r = 1; r <= 200; ++r)
      screen.draw_ellipse(320, 240, static_cast<float>(r), colour & 15, std::nullopt, std::nullopt,
                          0.5f);
    benchmark::DoNotOptimize(screen.pixels().data());
  }
}
BENCHMARK(BM_DrawEllipse_Radii1To200);
BENCHMARK(BM_DrawEllipse_Radii1To200_Memset);
BENCHMARK(BM_DrawEllipse_Radii1To200_Arcs);
BENCHMARK(BM_DrawEllipse_Radii1To200_Aspect05);

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
