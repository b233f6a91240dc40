/*
 * Resets the game and takes it through the title and the registration to the first battle, or to
 * quit. The state is cleared first because the later steps fill it in, and the ships get their
 * places before the title screen, which draws them.
 */
#include <cmath>

#include "battle/ships.h"
#include "shell/shell.h"

namespace vx {
namespace {

struct TitlePlacing {
  float x;
  int colour;
};
// Where the two ships stand on the title screen, by side.
constexpr TitlePlacing kTitleShips[] = {{80, 15}, {540, 9}};

void clear_all_state(Game& g) {
  g.s = BattleState{};
  g.stars.fill(Star{});
  g.star_cache.fill(StarCacheEntry{});
  g.trail_colour = 0;
  g.p.music.reset();
}

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
std::int16_t round_even(float v) {
  return static_cast<std::int16_t>(std::nearbyint(v));
}

void build_stars(Game& g) {
  for (Star& star : g.stars) {
    // Separate statements fix the order of the draws; three draws of 0.5 give x 420, y 200 and
    // depth 150.
    const float r1 = g.p.random.random_unit();
    const float r2 = g.p.random.random_unit();
    const float r3 = g.p.random.random_unit();
    star.x = round_even(r1 * 340 + 250);
    star.y = round_even(r2 * 300 + 50);
    star.depth = round_even(r3 * 300);
  }
}

void set_program_start_values(Game& g) {
  for (Side side : {Side::left, Side::right}) {
    ShipState& ship = g.s.ship(side);
    ship.x = kTitleShips[side_index(side)].x;
    ship.y = 50;
    ship.angulo = 0;
    ship.colour = kTitleShips[side_index(side)].colour;
  }
  g.s.ship_scale = 1.0f;
  g.s.sound_flag = 1;
  g.s.effect_colour = static_cast<int>(g.p.random.draw(15, 1));
}

}  // namespace

Phase program_start(Game& g) {
  clear_all_state(g);
  g.p.screen.clear_screen();
  build_stars(g);
  set_program_start_values(g);
  title_screen(g);
  if (!register_players(g)) return Phase::quit;
  return Phase::battle_start;
}

}  // namespace vx
