// How long the computer officer thinks before a turn: the whole decision (the search for a
// hit, the checks on its copy of the battle, the shield), at each level, over battles of many
// scenes. A turn's thinking must fit well inside the pause a person would make.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "computer/officer.h"
#include "host/headless/headless_host.h"
#include "shell/run_game.h"

namespace vx {
namespace {

// Battles set up by the game itself, stopped at the first key loop of the officer's turn.
struct Moment {
  std::unique_ptr<HeadlessHost> host;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<Game> game;
};

class StopAtKeyLoop : public KeyObserver {
 public:
  struct Stop {};
  explicit StopAtKeyLoop(const Game& g) : g_(g) {}
  void key_read(const Key&) override {
    if (g_.waiting_in == Reading::key_loop) throw Stop{};
  }

 private:
  const Game& g_;
};

std::vector<Moment> battle_moments(int count) {
  std::vector<Moment> moments;
  for (int i = 0; i < count; ++i) {
    Moment m;
    m.host = std::make_unique<HeadlessHost>(8 * 3600.0 + 613.7 * i);
    m.platform = std::make_unique<Platform>(*m.host);
    m.game = std::make_unique<Game>(*m.platform);
    ComputerOfficer officer(*m.game,
                            computer_setup(3, {kOfficer, kOfficer}, false, 8 * 3600.0 + 613.7 * i));
    StopAtKeyLoop stop(*m.game);
    m.platform->keyboard.set_source(&officer);
    m.platform->keyboard.set_observer(&stop);
    try {
      run_game(*m.game);
    } catch (const StopAtKeyLoop::Stop&) {
    }
    m.platform->keyboard.set_source(nullptr);
    m.platform->keyboard.set_observer(nullptr);
    moments.push_back(std::move(m));
  }
  return moments;
}

void BM_TurnDecision(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  static const std::vector<Moment> moments = battle_moments(24);
  ShadowBattle shadow;
  const Engagement memory;
  OfficerRandom rng(1);
  std::size_t i = 0;
  for (auto _ : state) {
    const Game& g = *moments[i++ % moments.size()].game;
    const Side side = side_of(g.s.turn).value_or(Side::left);
    benchmark::DoNotOptimize(plan_turn(g, side, level, shadow, memory, rng));
  }
}
BENCHMARK(BM_TurnDecision)->DenseRange(kLowestLevel, kHighestLevel)->Unit(benchmark::kMillisecond);

// The slowest decision: the ace's when no height within its tank gives a clear line, so that
// every height and every angle near the enemy is traced before it settles on another shot.
void BM_AceDecisionWithoutALine(benchmark::State& state) {
  static const std::vector<Moment> moments = battle_moments(24);
  std::vector<const Game*> blocked;
  for (const Moment& m : moments) {
    const Game& g = *m.game;
    const Side side = side_of(g.s.turn).value_or(Side::left);
    if (!search_hit(g.s, side, g.p.screen.pixels(), fuel_budget(g.s.ship(side))).found)
      blocked.push_back(&g);
  }
  if (blocked.empty()) {
    state.SkipWithError("every battle had a clear line");
    return;
  }
  ShadowBattle shadow;
  std::size_t i = 0;
  for (auto _ : state) {
    const Game& g = *blocked[i++ % blocked.size()];
    const Side side = side_of(g.s.turn).value_or(Side::left);
    benchmark::DoNotOptimize(plan_ace_turn(g, side, shadow));
  }
  state.counters["battles"] = static_cast<double>(blocked.size());
}
BENCHMARK(BM_AceDecisionWithoutALine)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
