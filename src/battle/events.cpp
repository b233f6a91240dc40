/*
 * Plays out raised shields, empty tanks and struck crystals. The last two differ only in their
 * effect and message and meet in lose_promotion, which takes the rank, passes the turn, waits for
 * the space bar and answers the next phase. A raised shield answers no phase and leaves its caller
 * to go on.
 */
#include "battle/events.h"

#include <algorithm>
#include <optional>
#include <string>

#include "battle/panel.h"
#include "battle/restart.h"
#include "battle/shot.h"
#include "core/rank_titles.h"

namespace vx {
namespace {

struct Shield {
  float centre_dy;
  int colour;
  float start, end;  // the arc runs counterclockwise through the side facing the enemy
};
constexpr Shield kShields[] = {{0, 3, 4.3f, 2.2f}, {2, 2, 1.0f, 5.0f}};

constexpr char kLostPromotion[] = "  PERDEU UMA PROMOCAO !   (tecle BARRA) ";
constexpr int kLostPromotionColumn = 12;
constexpr int kCrystalMessageColour = 12;
constexpr int kOutOfFuelColour = 4;

}  // namespace

void raise_shield(Game& g, Side side) {
  {
    // E held down: the repeat waiting behind the first press takes the shield back.
    ReadingKeys reading(g, Reading::raise_shield);
    const char next = g.p.keyboard.poll_last();
    if (next == 'e' || next == 'E') return;
  }
  // Nothing is spent before this point, so a press taken back costs no shield.
  ShipState& ship = g.s.ship(side);
  ship.escudo -= 1;
  draw_panel(g, side);
  const Shield& shield = kShields[side_index(side)];
  // Four arcs grow outward from the ship, at shot_offset + 3 to shot_offset + 6, with tones of
  // 1200, 1600, 2000 and 2400.
  for (int i = 3; i <= 6; ++i) {
    g.p.tone(static_cast<float>(400 * i), static_cast<float>(g.s.sound_flag));
    g.p.screen.draw_ellipse(ship.x, ship.y + shield.centre_dy,
                            g.s.shot_offset + static_cast<float>(i), shield.colour, shield.start,
                            shield.end);
  }
}

Phase out_of_fuel(Game& g, Side side) {
  draw_panel_half(g, side);
  return lose_promotion(g, side, kOutOfFuelColour, " FIM DA ENERGIA !", true);
}

void crystal_burst(Game& g, float cx, float cy) {
  Screen& screen = g.p.screen;
  const float sound = static_cast<float>(g.s.sound_flag);
  // Forty rings of radius 1 to 196 while the tone climbs from 55 to 1030. The second pass draws
  // the same radii three pixels lower as the tone falls from 1545 to 570.
  for (float r = 1; r <= 200; r += 5) {
    g.p.tone(5 * r + 50, 0.7f * sound);
    screen.draw_ellipse(cx, cy, r, kCrystalColour, std::nullopt, std::nullopt, 0.5f);
  }
  for (float r = 1; r <= 200; r += 5) {
    g.p.tone(1550 - 5 * r, 0.3f * sound);
    screen.draw_ellipse(cx, cy + 3, r, kCrystalColour, std::nullopt, std::nullopt, 0.5f);
  }
}

Phase crystal_hit(Game& g, Side side, float x, float y) {
  crystal_burst(g, x, y);
  return lose_promotion(g, side, kCrystalMessageColour, " CRISTAL LITIO !", true);
}

Phase lose_promotion(Game& g, Side side, int colour, std::string_view reason_utf8, bool falls) {
  ShipState& ship = g.s.ship(side);
  // Rank 1 is the floor: a ship already there keeps it, though the message and the wait run all
  // the same. rank_text follows from posto and must be renewed with it before the panel prints it.
  ship.posto = std::max(ship.posto - 1, 1);
  ship.rank_text = rank_title(ship.posto);
  draw_panel(g, side);
  // Both sides lose their shot counts, not just the one demoted. The panel drawn above still shows
  // the old numbers.
  for (ShipState& each : g.s.ships) each.tiros = 0;
  show_message(g, colour, kLostPromotionColumn, std::string(reason_utf8) + kLostPromotion);
  if (falls) ship_falls(g, side);
  for (int i = 1; i <= 15; ++i) {
    g.p.tone(static_cast<float>(i + 50),
             static_cast<float>(i) / 10 * static_cast<float>(g.s.sound_flag));
  }
  // The turn passes from whoever holds it now, whatever side was given. It changes before the
  // wait, so it has changed on every way out of it.
  g.s.turn = g.s.turn == Turn::left ? Turn::right : Turn::left;
  if (std::optional<Phase> next = wait_for_space_bar(g, Reading::lose_promotion)) return *next;
  return Phase::battle_start;
}

}  // namespace vx
