#include "battle/ships.h"

#include <array>
#include <cmath>

#include "platform/number_format.h"

namespace vx {
namespace {

struct HullMove {
  char letter;
  int factor;
};
using HullPath = std::array<HullMove, 21>;

// Saucer ship: a body behind the saucer with a nacelle above and one below.
constexpr HullPath kLeftHull{{{'u', 3}, {'l', 15}, {'u', 3}, {'r', 3},  {'u', 3}, {'l', 20},
                              {'d', 3}, {'r', 15}, {'d', 3}, {'l', 3},  {'d', 6}, {'r', 3},
                              {'d', 3}, {'l', 15}, {'d', 3}, {'r', 20}, {'u', 3}, {'l', 3},
                              {'u', 3}, {'r', 15}, {'u', 3}}};
// Claw-bowed ship with swept tail fins.
constexpr HullPath kRightHull{{{'h', 4},  {'d', 4},  {'g', 3}, {'f', 3}, {'d', 4},  {'e', 4},
                               {'r', 16}, {'f', 6},  {'l', 6}, {'d', 4}, {'r', 15}, {'u', 4},
                               {'l', 5},  {'u', 16}, {'r', 5}, {'u', 4}, {'l', 15}, {'d', 4},
                               {'r', 6},  {'g', 6},  {'l', 16}}};

// Turns the hull path into a drawing string, starting from the pen on the reference point; the
// first move carries the turn angle. The moves are whole numbers, so one string reads as the
// moves would one string each.
void run_hull(Game& g, const HullPath& path, float rotation, float scale) {
  std::string hull = "ta" + format_number(rotation);
  for (const HullMove& move : path) {
    hull += move.letter;
    hull += hull_length(scale, move.factor);
  }
  g.p.run_drawing_string(hull);
}

void paint_left_ship(Game& g, bool draw) {
  const ShipState& ship = g.s.ship(Side::left);
  const float scale = g.s.ship_scale;
  Screen& screen = g.p.screen;
  if (!draw) {
    // The saucer's black and red rings go cyan before anything else, so that neither black
    // fill below is walled in by them where a ring crosses a hull line diagonally.
    screen.draw_ellipse(ship.x, ship.y, scale * 8, 3);
    screen.draw_ellipse(ship.x, ship.y, scale * 2, 3);
  }
  screen.plot(ship.x, ship.y);  // only places the pen; the first stroke covers the pixel
  g.p.run_drawing_string(draw ? "c15" : "c0");
  run_hull(g, kLeftHull, -ship.angulo, scale);
  if (draw) {
    g.p.run_drawing_string("bl15 P15,15");
    screen.draw_ellipse(ship.x, ship.y, scale * 10, 15);
    g.p.run_drawing_string("br5 P15,15");
    screen.draw_ellipse(ship.x, ship.y, scale * 8, 0);
    screen.draw_ellipse(ship.x, ship.y, scale * 2, 4);
  } else {
    g.p.run_drawing_string("bl15 P0,0");
    screen.draw_ellipse(ship.x, ship.y, scale * 10, 0);
    g.p.run_drawing_string("br5 P0,0");
    // Ring pixels squeezed between a hull line and the centre can escape the fill: no speck of
    // a stop colour may stay behind for a later shot to meet.
    screen.draw_ellipse(ship.x, ship.y, scale * 8, 0);
    screen.draw_ellipse(ship.x, ship.y, scale * 2, 0);
  }
}

void paint_right_ship(Game& g, bool draw) {
  const ShipState& ship = g.s.ship(Side::right);
  g.p.screen.plot(ship.x, ship.y, draw ? 9 : 0);
  g.p.run_drawing_string(draw ? "c9" : "c0");
  run_hull(g, kRightHull, ship.angulo, side_scale(g.s, Side::right));
  g.p.run_drawing_string(draw ? "bf2 p9,9" : "bf2 p0,0");
}

void paint_ship(Game& g, Side side, bool draw) {
  if (side == Side::left) {
    paint_left_ship(g, draw);
  } else {
    paint_right_ship(g, draw);
  }
}

}  // namespace

float side_scale(const BattleState& s, Side side) {
  return side == Side::left ? s.ship_scale : s.ship_scale * 1.1f;
}

std::string hull_length(float scale, int k) {
  // In single precision 0.9 × 20 would come out as 18; the exact product gives 17.
  return format_number(static_cast<float>(std::floor(static_cast<double>(scale) * k)));
}

void draw_ship(Game& g, Side side) {
  paint_ship(g, side, true);
}
void erase_ship(Game& g, Side side) {
  paint_ship(g, side, false);
}

}  // namespace vx
