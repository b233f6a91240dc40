// What drawing and erasing one ship costs, beside a memset of the whole screen for scale.
#include <benchmark/benchmark.h>

#include <cstring>

#include "battle/ships.h"
#include "host/headless/headless_host.h"

namespace vx {
namespace {

void BM_ShipDrawAndErase(benchmark::State& state) {
  HeadlessHost host;
  Platform p(host);
  Game g(p);
  g.s.ship_scale = 1.1f;
  const Side side = state.range(0) == 1 ? Side::left : Side::right;
  g.s.ship(side).x = 320;
  g.s.ship(side).y = 200;
  g.s.ship(side).angulo = 17;
  for (auto _ : state) {
    draw_ship(g, side);
    erase_ship(g, side);
    benchmark::DoNotOptimize(p.screen.pixels().data());
  }
}
BENCHMARK(BM_ShipDrawAndErase)->Arg(1)->Arg(2);

void BM_MemsetWholeScreen(benchmark::State& state) {
  Framebuffer fb{};
  for (auto _ : state) {
    std::memset(fb.data(), 7, fb.size());
    benchmark::DoNotOptimize(fb.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemsetWholeScreen);

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
