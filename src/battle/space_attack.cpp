// The space attack: an attacker of the side crosses the top of the arena and may drop one bomb.
#include "battle/space_attack.h"

#include <array>
#include <optional>

#include "battle/battle.h"
#include "battle/events.h"
#include "battle/panel.h"
#include "battle/restart.h"
#include "battle/shot.h"

namespace vx {
namespace {

// What differs between the two sides' attacks. Side 1 flies to the right, Side 2 to the left.
struct AttackLayout {
  int message_column;
  float start_x;
  float direction;  // +1 to the right, -1 to the left
  float image_y;
  // The black strip that wipes the attacker's trailing edge, relative to attack_x.
  float strip_dx1, strip_y1, strip_dx2, strip_y2;
  int bomb_colour;
  float first_dot_dx;
  float burst_dy;
  float ring_aspect;
  bool flat_black_ring;  // one more black ring, flattened
  int crater_colour;
  std::array<float, 2> crater_aspects;
  int crater_count;
};

constexpr AttackLayout kLayouts[] = {
    {4, 13, +1, 25, -2, 25, -1, 39, 11, 18, 18, 1.0f, false, 11, {1.0f, 1.0f}, 1},
    {43, 600, -1, 24, 28, 24, 29, 40, 10, 20, 17, 2.0f, true, 10, {2.0f, 0.5f}, 2},
};

constexpr const char* kAttackMessage = " ATAQUE ESPACIAL !  (tecle BARRA) ";
constexpr float kStripX1 = 12, kStripY1 = 25, kStripX2 = 630, kStripY2 = 39;
constexpr float kBombStartY = 25;
constexpr float kBombLowest = 341;
constexpr float kMovedDotDx = 19, kMovedDotDy = 17;
constexpr float kTestedDx = 19, kTestedDy = 18;

bool attacker_drawn(Side side, float x) {
  return side == Side::left ? x < 600 : x > 11;
}
bool gone_without_bomb(Side side, float x) {
  return side == Side::left ? x >= 600 : x < 11;
}
bool bomb_gone(Side side, float x, float bomb_y) {
  return (side == Side::left ? x > 609 : x < -6) || bomb_y > kBombLowest;
}

void tone(Game& g, float hz, float ticks) {
  g.p.tone(hz, ticks * static_cast<float>(g.s.sound_flag));
}

// A filled dot of radius 1.
void dot(Game& g, float x, float y, int colour) {
  g.p.screen.draw_ellipse(x, y, 1, colour);
  g.p.screen.flood_fill(x, y, colour, colour);
}

void ellipse(Game& g, float x, float y, float r, int colour, float aspect) {
  g.p.screen.draw_ellipse(x, y, r, colour, std::nullopt, std::nullopt, aspect);
}

// The bomb bursts on scenery: a yellow ring broken by black ones a step along the flight grows,
// then the crater is drawn.
void bomb_burst(Game& g, const AttackLayout& l, float cx, float cy) {
  for (float r = 1; r <= 9; r += 2) {
    ellipse(g, cx, cy, r, 14, l.ring_aspect);
    ellipse(g, cx + l.direction, cy + 1, r, 0, l.ring_aspect);
    ellipse(g, cx + 2 * l.direction, cy + 2, r, 0, l.ring_aspect);
    if (l.flat_black_ring) ellipse(g, cx + 2 * l.direction, cy + 2, r, 0, 0.5f);
    tone(g, 20 * r + 250, 0.9f);
  }
  for (float r = 1; r <= 9; r += 2) {
    for (int i = 0; i < l.crater_count; ++i)
      ellipse(g, cx, cy, r, l.crater_colour, l.crater_aspects[i]);
    tone(g, 500 - 20 * r, 0.7f);
  }
}

void count_bomb_as_shot(ShipState& ship) {
  ship.tiros += 1;
  ship.tiros_total += 1;
}

// The attack is over without a hit: the strip under the attacker comes back, the turn passes.
void restore_top(Game& g, const Image& top_strip) {
  g.p.screen.put_image(kStripX1, kStripY1, top_strip, PutMode::copy);
  show_help_line(g);
}

// The alarm sounds until the space bar, and nothing else, is pressed.
void alarm_until_space_bar(Game& g) {
  while (g.p.poll_key() != " ") {
    tone(g, 50, 0.06f);
    tone(g, 40, 0.06f);
  }
}

void drop_waiting_keys(Game& g) {
  while (!g.p.poll_key().empty()) {
  }
}

}  // namespace

Phase space_attack(Game& g, Side side) {
  ReadingKeys reading(g, Reading::space_attack);
  const AttackLayout& l = kLayouts[side_index(side)];
  Screen& screen = g.p.screen;
  const int bg = g.s.background_colour;

  const Image top_strip = screen.save_rect(kStripX1, kStripY1, kStripX2, kStripY2);
  show_message(g, g.s.effect_colour, l.message_column, kAttackMessage);
  float bomb_y = kBombStartY;
  float attack_x = l.start_x;
  bool bomb_released = false;
  draw_attacker(g, side, attack_x, 25);
  alarm_until_space_bar(g);
  drop_waiting_keys(g);

  for (;;) {
    if (g.p.keyboard.poll_last() == kEscape) return quit_sequence(g);
    if (attacker_drawn(side, attack_x)) {
      tone(g, 50, 0.06f);
      screen.put_image(attack_x, l.image_y, g.attacker_image[side_index(side)], PutMode::copy);
      screen.fill_box(attack_x + l.strip_dx1, l.strip_y1, attack_x + l.strip_dx2, l.strip_y2, bg);
      tone(g, 40, 0.06f);
    }
    // Each read has its own purpose: a space read above as a possible Esc is lost.
    if (g.p.poll_key() == " ") bomb_released = true;

    if (bomb_released) {
      if (g.p.keyboard.poll_last() == kEscape) return quit_sequence(g);
      const float first_x = attack_x + l.first_dot_dx;
      const float first_y = bomb_y + 16;
      dot(g, first_x, first_y, l.bomb_colour);
      const int p = screen.pixel_at(attack_x + kTestedDx, bomb_y + kTestedDy);
      const float burst_x = attack_x + kTestedDx;
      const float burst_y = bomb_y + l.burst_dy;
      if (p == enemy_colour(side)) {
        hit_explosion(g, burst_x, burst_y, p);
        count_bomb_as_shot(g.s.ship(side));
        ship_falls(g, other_side(side));
        return Phase::score_hit;
      }
      if (is_stop_colour(p)) {
        bomb_burst(g, l, burst_x, burst_y);
        count_bomb_as_shot(g.s.ship(side));
        g.s.turn = turn_of(other_side(side));
        restore_top(g, top_strip);
        return Phase::turn_start;
      }
      if (p == kCrystalColour) {
        crystal_burst(g, burst_x, burst_y);
        return lose_promotion(g, side, kCrystalColour, " CRISTAL LITIO !", false);
      }
      tone(g, 900 - 2 * bomb_y, 0.07f);
      dot(g, first_x, first_y, bg);
      dot(g, attack_x + kMovedDotDx, bomb_y + kMovedDotDy, l.bomb_colour);
      bomb_y += 1;
    }

    if (!bomb_released && gone_without_bomb(side, attack_x)) {
      restore_top(g, top_strip);
      screen.draw_ellipse(attack_x + 19, bomb_y + 17, 1, bg);
      g.s.turn = turn_of(other_side(side));
      return Phase::turn_start;
    }
    if (bomb_released && bomb_gone(side, attack_x, bomb_y)) {
      restore_top(g, top_strip);
      dot(g, attack_x + 19, bomb_y + 16, bg);
      g.s.turn = turn_of(other_side(side));
      return Phase::turn_start;
    }

    const float step = g.s.ship(side).event_kind == EventKind::jerky ? g.p.random.draw(3, 0) : 1;
    attack_x += l.direction * step;
  }
}

}  // namespace vx
