// The explosion of a hit ship and its fall, shared by shots and bombs; the colour classes.
#include <cmath>
#include <optional>

#include "battle/ships.h"
#include "battle/shot.h"

namespace vx {

bool is_stop_colour(int colour) {
  switch (colour) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case 13:
    case 14:
      return true;
    default:
      return false;
  }
}

int enemy_colour(Side shooter) {
  return shooter == Side::left ? 9 : 15;
}

void hit_explosion(Game& g, float hx, float hy, int colour) {
  Screen& screen = g.p.screen;
  const float sound = static_cast<float>(g.s.sound_flag);
  for (float r = 1; r <= 65; r += 5) {
    screen.draw_ellipse(hx, hy, r, colour, std::nullopt, std::nullopt, 0.5f);
    g.p.tone(15 * r + 650, 0.7f * sound);
  }
  for (float r = 1; r <= 65; r += 2) {
    screen.draw_ellipse(hx, hy, r, 0, std::nullopt, std::nullopt, 0.5f);
    g.p.tone(1500 - 15 * r, 0.3f * sound);
  }
}

void ship_falls(Game& g, Side side) {
  ShipState& ship = g.s.ship(side);
  // The ship spins as it falls: its angle follows its height.
  for (float v = ship.y; v <= 337; v += 2) {
    erase_ship(g, side);
    ship.y = v;
    ship.angulo = v;
    if (v / 15 == std::floor(v / 15)) g.p.tone(v + 1100, 0.9f * static_cast<float>(g.s.sound_flag));
    draw_ship(g, side);
  }
  for (ShipState& each : g.s.ships) {
    each.angulo = 0;
    each.last_shot_angle = 0;
  }
}

}  // namespace vx
