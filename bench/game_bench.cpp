// A whole game of 100 battles on the headless host: how many seconds of play (the virtual clock,
// which the tone queue and the key reads move on exactly as the wall clock moves for players)
// pass per second of the machine's time. The real game keeps its pace by waiting, so this is
// the headroom the game's drawing and rules leave on this machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "core/game.h"
#include "host/headless/headless_host.h"
#include "platform/platform.h"
#include "shell/run_game.h"

namespace vx {
namespace {

constexpr int kBattles = 100;

// Every battle the same two turns: the side to move fires straight ahead, and the next side to
// move wiggles up and down until its fuel runs out. Fuel losses cost ranks and hits earn them,
// so the game goes on for as many battles as are wanted. Each key is one the game ignores where
// it does not apply (the space bar in a key loop, arrows at the waits), so the script stays in
// step whatever a shot meets; the empty reads let the turn's start and the battle's start pass.
void type_battle(HeadlessHost& host) {
  host.idle_reads(2);
  host.type_key("\r");  // fire
  host.idle_reads(2);
  host.type_key(" ");  // the wait after a hit or a crystal, if there was one
  host.idle_reads(2);
  host.type_text("hp", 80);  // up and down: 150 paid steps empty the tank
  host.idle_reads(2);
  host.type_key(" ");  // the wait after the lost promotion
}

struct GameRun {
  double virtual_seconds = 0;
  int battles = 0;
  int games = 0;
};

GameRun play_battles(int battles) {
  auto host = std::make_unique<HeadlessHost>(10 * 3600.0);
  host->type_key(" ");  // the title
  host->type_text("ANA\r");
  host->type_text("BETO\r");
  for (int i = 0; i < 3 * battles; ++i) type_battle(*host);
  auto platform = std::make_unique<Platform>(*host);
  auto game = std::make_unique<Game>(*platform);

  GameRun run;
  Phase phase = Phase::program_start;
  while (phase != Phase::quit) {
    if (phase == Phase::battle_start && ++run.battles > battles) break;
    if (phase == Phase::end_menu) ++run.games;
    phase = enter(*game, phase);
  }
  run.battles = std::min(run.battles, battles);
  run.virtual_seconds = host->now();
  return run;
}

void BM_HundredBattleGame(benchmark::State& state) {
  GameRun run;
  double wall = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    run = play_battles(kBattles);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(run.virtual_seconds);
  }
  state.counters["battles"] = run.battles;
  state.counters["games_ended"] = run.games;
  state.counters["virtual_s"] = run.virtual_seconds;
  // Seconds of play per second of this machine's time: the figure to hold above 1000.
  state.counters["play_per_wall"] =
      run.virtual_seconds * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_HundredBattleGame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
