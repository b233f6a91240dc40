/*
 * Sets up a battle and hands over to turn_start. Leftover key presses are drained and both ships
 * reset before anything is drawn. The arena then paints over everything from y 18 down to 450, so
 * the scenario, the ships and the panel have to follow it.
 */
#include "battle/battle.h"
#include "battle/panel.h"
#include "battle/ships.h"
#include "core/reseed.h"
#include "scenarios/scenario.h"

namespace vx {
namespace {

struct RoundedCorner {
  float cx, cy, start, end, seed_x, seed_y;
};
constexpr RoundedCorner kCorners[] = {
    {19, 27, 1.5f, 3.3f, 11, 19},
    {622, 27, 6.28f, 1.5f, 630, 19},
    {19, 340, 3.0f, 4.8f, 11, 349},
    {622, 340, 4.5f, 6.28f, 630, 349},
};

struct BattleStartPlace {
  float x;
  int colour;
};
constexpr BattleStartPlace kStartPlaces[] = {{50, 15}, {580, 9}};

// Enter presses left over from the last engagement must not fire in the new one.
void swallow_enter_presses(Game& g) {
  while (g.p.keyboard.poll_last() == kEnter) {
  }
}

void reset_ships(Game& g) {
  for (Side side : {Side::left, Side::right}) {
    ShipState& ship = g.s.ship(side);
    ship.y = 150;
    ship.x = kStartPlaces[side_index(side)].x;
    ship.angulo = 0;
    ship.last_shot_angle = 0;
    ship.colour = kStartPlaces[side_index(side)].colour;
    ship.comb = 150;
  }
  // A full tank of 150 gives a bar 62 pixels high, from 443 up to 381. Both gauges use this one
  // scale, so both ships must start with the same comb.
  g.s.fuel_gauge_scale = 62.0f / static_cast<float>(g.s.ship(Side::left).comb);
}

}  // namespace

void draw_arena(Game& g) {
  Screen& screen = g.p.screen;
  screen.fill_box(0, 18, 640, 450, g.s.background_colour);
  screen.fill_box(0, 0, 9, 352, 7);
  screen.fill_box(632, 0, 640, 352, 7);
  screen.fill_box(0, 350, 640, 369, 7);
  for (const RoundedCorner& c : kCorners) {
    screen.draw_ellipse(c.cx, c.cy, 10, 7, c.start, c.end);
    // The seed lies outside the arc, in the pocket between it and the frame. Both are colour 7,
    // where the fill stops; a gap between them would let it run into the arena.
    screen.flood_fill(c.seed_x, c.seed_y, 7, 7);
  }
}

Phase battle_start(Game& g) {
  {
    ReadingKeys reading(g, Reading::battle_start);
    swallow_enter_presses(g);
  }
  reset_ships(g);
  g.s.ship_scale = g.p.random.draw(4, 8) / 10;
  g.s.shot_offset = g.s.ship_scale + 9;
  g.s.impact_radius = 5;
  show_help_line(g);
  draw_arena(g);
  reseed_from_clock(g);
  g.s.scenario = static_cast<int>(g.p.random.draw(12, 1));
  set_up_scenario(g);
  draw_ship(g, Side::left);
  draw_ship(g, Side::right);
  draw_panel(g, Side::left);
  draw_fuel_gauge(g, Side::left);
  // draw_panel has just dimmed this half, so it is drawn again in live colours and the battle
  // opens with both halves lit.
  draw_panel_half(g, Side::right);
  draw_fuel_gauge(g, Side::right);
  return Phase::turn_start;
}

}  // namespace vx
