// Scenes for the scene tests: drawn alone on an empty arena, or in a battle at the clock that
// makes battle_start pick them, with the game brought to the first key loop.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "battle/shot.h"
#include "platform/random.h"
#include "scenarios/scenario.h"
#include "support/battle_helpers.h"
#include "support/game_fixture.h"
#include "support/pixels.h"

namespace vx::test {

// Virtual seconds from the start of a game to battle_start's reading of the clock, under the
// registration of keys_to_first_key_loop: the title, the names, and battle_start's first read
// of the keyboard.
inline double lead_in_to_battle_start() {
  TestGame probe;
  keys(probe.host, {"Space", "\"ANA\"", "Enter", "\"BETO\"", "Enter"});
  probe.run();  // the script ends at battle_start's first read
  return probe.host.now() + HeadlessHost::kIdleSeconds;
}

// The scenario battle_start picks when the clock reads `tick` whole ticks since midnight,
// by the clock's and battle_start's own arithmetic.
inline int scenario_at_tick(long tick) {
  Random random;
  random.reseed(static_cast<float>(static_cast<double>(tick) / 18.2));
  return static_cast<int>(random.draw(12, 1));
}

// A starting time of day for TestGame (or velixor-replay --clock) at which a game scripted with
// keys_to_first_key_loop reaches battle_start in the middle of the nth clock tick from 10:00:00
// that picks `scenario`.
inline double clock_for_scenario(int scenario, int nth = 0) {
  const double lead_in = lead_in_to_battle_start();
  const long first_tick = static_cast<long>(std::ceil(10 * 3600 * 18.2));
  for (long tick = first_tick; tick < first_tick + 200'000; ++tick) {
    if (scenario_at_tick(tick) == scenario && nth-- == 0)
      return (static_cast<double>(tick) + 0.5) / 18.2 - lead_in;
  }
  ADD_FAILURE() << "no clock gives scenario " << scenario;
  return 10 * 3600;
}

// A game in Side 1's first key loop of a battle in `scenario` (the nth clock that gives it).
inline std::unique_ptr<TestGame> game_in_scenario(int scenario, int nth = 0) {
  auto t = std::make_unique<TestGame>(clock_for_scenario(scenario, nth));
  keys_to_first_key_loop(t->host);
  t->run();
  EXPECT_EQ(t->g.s.scenario, scenario) << "the clock missed the scene's tick";
  return t;
}

inline int number(Scenario s) {
  return static_cast<int>(s);
}

// The scene (anything with the scene's `scenario` and its `set_up`) alone on an empty arena at a
// time of day, drawn as battle_start draws it: the help line's grey underline closes the arena's
// rounded corners at the top. `before` gets the screen as the scene found it.
template <class Scene>
std::unique_ptr<TestGame> scene_alone(const Scene& scene, double time_of_day,
                                      Framebuffer* before = nullptr) {
  auto t = std::make_unique<TestGame>(time_of_day);
  show_help_line(t->g);
  draw_arena(t->g);
  if (before) *before = t->p.screen.pixels();
  t->g.s.scenario = number(scene.scenario);
  scene.set_up(t->g);
  return t;
}

// Times of day a little over a tick apart, so that each gives the generator a new seed.
inline double nth_clock(int n) {
  return 10 * 3600.0 + n * 0.061;
}

// Points within a crystal's reach: crystals are drawn last and may cover any figure.
inline bool near_crystal(const TestGame& t, int x, int y) {
  for (int dy = -6; dy <= 6; ++dy)
    for (int dx = -10; dx <= 10; ++dx)
      if (t.pixel(x + dx, y + dy) == kCrystalColour) return true;
  return false;
}

// Light-red pixels grouped into crystals: pixels at most two apart belong to the same one.
inline int crystal_count(const TestGame& t) {
  std::vector<std::pair<int, int>> todo;
  std::set<std::pair<int, int>> seen;
  int groups = 0;
  for (int y = 18; y < 350; ++y) {
    for (int x = 10; x < 632; ++x) {
      if (t.pixel(x, y) != kCrystalColour || seen.contains({x, y})) continue;
      ++groups;
      todo.push_back({x, y});
      seen.insert({x, y});
      while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx)
            if (t.pixel(px + dx, py + dy) == kCrystalColour &&
                seen.insert({px + dx, py + dy}).second)
              todo.push_back({px + dx, py + dy});
      }
    }
  }
  return groups;
}

// Whether (x, y) lies in the text cells of the scene's name on row 21.
inline bool in_name_cells(int scenario, int x, int y) {
  const SceneInfo& info = scene_info(scenario);
  const int first = 8 * (info.column - 1);
  return y >= 320 && y < 336 && x >= first && x < first + 8 * utf8_length(info.name);
}

}  // namespace vx::test
