#include "battle/shot.h"

#include <array>
#include <cmath>
#include <optional>

#include "battle/events.h"
#include "battle/panel.h"

namespace vx {
namespace {

// What differs between the two guns. Side 1 shoots to the right, Side 2 to the left.
struct Gun {
  float direction;     // +1 to the right, -1 to the left
  float nose_extra;    // the nose lies shot_offset + this from the ship's reference point
  float nose_dy;       // the shot starts this far below the line through the reference point
  bool mirrors_angle;  // the gun's angles are measured from 180 - angulo
  // Side 1's rebound takes the slope's magnitude with the sign of the edge it left through;
  // Side 2's keeps its own slope.
  bool rebound_from_magnitude;
  float hit_dx;  // the rebound leg's hit centre, from the rebound leg's base column
  int trail;
  float step_ticks;
  float burst_aspect;
  float black_ring_dx;
  int crater_colour;
  int crater_step;
  float crater_reach;                   // the crater's last radius lies up to R + this
  std::array<float, 2> crater_aspects;  // 0: no second ellipse
};
constexpr Gun kGuns[] = {
    {.direction = +1,
     .nose_extra = 8,
     .nose_dy = 0,
     .mirrors_angle = false,
     .rebound_from_magnitude = true,
     .hit_dx = -1,
     .trail = 11,
     .step_ticks = 0.0228f,
     .burst_aspect = 1,
     .black_ring_dx = +1,
     .crater_colour = 11,
     .crater_step = 1,
     .crater_reach = 0,
     .crater_aspects = {1, 0}},
    {.direction = -1,
     .nose_extra = 6,
     .nose_dy = 2,
     .mirrors_angle = true,
     .rebound_from_magnitude = false,
     .hit_dx = 0,
     .trail = 10,
     .step_ticks = 0.023f,
     .burst_aspect = 2,
     .black_ring_dx = -1,
     .crater_colour = 10,
     .crater_step = 2,
     .crater_reach = 1,
     .crater_aspects = {2, 0.5f}},
};

const Gun& gun(Side side) {
  return kGuns[side_index(side)];
}

constexpr float kTopEdge = 21;
constexpr float kBottomEdge = 350;

struct Point {
  float x, y;
};

// The working values of one shot in flight.
struct ShotState {
  Side side;
  float start_x = 0, start_y = 0;
  float slope_angle = 0;
  float slope = 0;  // tan(slope_angle): the vertical distance covered per step
  float rebound_step = 0;
  float rebound_y = 0;
  float rebound_sign = 1;
  float rebound_offset = 41;
  float rebound_slope = 0;
};

ShotState aim(const Game& g, Side side) {
  const Gun& k = gun(side);
  const ShipState& ship = g.s.ship(side);
  // Two approximations of pi/180 meet here, and 180 - angulo with 3.14 for pi makes Side 2's
  // level shot drift down by tan(3.14) per step: every path depends on these exact values.
  const float degrees = k.mirrors_angle ? 180 - ship.angulo : ship.angulo;
  const float nose_angle = degrees * 6.283f / 360;
  const float d = g.s.shot_offset + k.nose_extra;
  ShotState shot{side};
  shot.start_x = ship.x + std::cos(nose_angle) * d;
  shot.start_y = ship.y + k.nose_dy + std::sin(nose_angle) * d;
  shot.slope_angle = degrees * 3.14f / 180;
  shot.slope = std::tan(shot.slope_angle);
  return shot;
}

Point first_leg(const ShotState& shot, float t) {
  const float dir = gun(shot.side).direction;
  return {shot.start_x + dir * t, shot.start_y + dir * (shot.slope * t)};
}

// The column the rebound leg's stop point lies on; the tested pixel is two columns on.
float rebound_base_x(const ShotState& shot, float t) {
  const float dir = gun(shot.side).direction;
  return shot.start_x + dir * shot.rebound_step + dir * t;
}

Point rebound_leg(const ShotState& shot, float t) {
  return {rebound_base_x(shot, t) + 2,
          shot.rebound_slope * t - shot.rebound_sign * shot.rebound_y + shot.rebound_offset};
}

bool beyond_far_side(Side side, float x) {
  return side == Side::left ? x > 629 : x < 11;
}

bool leaves_first_leg(const ShotState& shot, Point at) {
  return at.y < kTopEdge || at.y > kBottomEdge || beyond_far_side(shot.side, at.x);
}

bool leaves_rebound_leg(const ShotState& shot, Point at) {
  return beyond_far_side(shot.side, at.x - 2) || (shot.rebound_sign == 1 && at.y > kBottomEdge) ||
         (shot.rebound_sign == -1 && at.y < kTopEdge);
}

Phase pass_turn(Game& g, Side shooter) {
  g.s.turn = static_cast<int>(other_side(shooter));
  return Phase::turn_start;
}

// Paints a leg's trail over in the background colour. On the rebound leg an exit among the
// erased steps ends the shot there: the answer is then the phase to enter.
std::optional<Phase> erase_trail(Game& g, const ShotState& shot, int leg, float last_step) {
  draw_panel(g, shot.side);
  const int bg = g.s.background_colour;
  for (float t = 1; t <= last_step; t += 1) {
    g.trail_colour = bg;
    if (leg == 1) {
      const Point at = first_leg(shot, t);
      if (leaves_first_leg(shot, at)) break;
      g.p.screen.plot(at.x, at.y, bg);
    } else {
      const Point at = rebound_leg(shot, t);
      if (leaves_rebound_leg(shot, at)) return pass_turn(g, shot.side);
      g.p.screen.plot(at.x, at.y, bg);
    }
  }
  return std::nullopt;
}

// Fragments of yellow rings, then the crater that later shots pass through.
Phase impact_burst(Game& g, Side side, float xs, float ys) {
  const Gun& k = gun(side);
  Screen& screen = g.p.screen;
  const float radius = g.s.impact_radius;
  const float sound = static_cast<float>(g.s.sound_flag);
  for (float r = 1; r <= radius; r += 1) {
    screen.draw_ellipse(xs, ys, r, 14, std::nullopt, std::nullopt, k.burst_aspect);
    screen.draw_ellipse(xs + k.black_ring_dx, ys, r, 0, std::nullopt, std::nullopt, k.burst_aspect);
    screen.draw_ellipse(xs, ys - 1, r, 0, std::nullopt, std::nullopt, k.burst_aspect);
    g.p.tone(100 * r + 250, 0.9f * sound);
  }
  for (float r = 1; r <= radius + k.crater_reach; r += static_cast<float>(k.crater_step)) {
    for (float aspect : k.crater_aspects) {
      if (aspect > 0)
        screen.draw_ellipse(xs, ys, r, k.crater_colour, std::nullopt, std::nullopt, aspect);
    }
    g.p.tone(500 - 50 * r, 0.7f * sound);
  }
  return pass_turn(g, side);
}

Phase hit_enemy(Game& g, Side shooter, Point centre) {
  hit_explosion(g, centre.x, centre.y, enemy_colour(shooter));
  ship_falls(g, other_side(shooter));
  return Phase::score_hit;
}

void paint_step(Game& g, const ShotState& shot, Point at) {
  g.p.screen.plot(at.x, at.y, g.trail_colour);
  g.p.tone(at.y + 900, gun(shot.side).step_ticks * static_cast<float>(g.s.sound_flag));
}

// The leg after the shot left through the top or the bottom; it never rebounds again.
Phase fly_rebound_leg(Game& g, ShotState& shot, float left_at_step, float left_at_y) {
  erase_trail(g, shot, 1, left_at_step);
  shot.rebound_step = left_at_step;
  shot.rebound_y = left_at_y;
  shot.rebound_slope = gun(shot.side).rebound_from_magnitude
                           ? std::tan(std::fabs(shot.slope_angle) * shot.rebound_sign)
                           : shot.slope;
  const int bg = g.s.background_colour;
  for (float t = 1;; t += 1) {
    const Point at = rebound_leg(shot, t);
    const int p = g.p.screen.pixel_at(at.x, at.y);
    const float stop_x = rebound_base_x(shot, t);
    const Point hit_centre{stop_x + gun(shot.side).hit_dx, at.y};
    if (p == enemy_colour(shot.side)) return hit_enemy(g, shot.side, hit_centre);
    if (is_stop_colour(p)) {
      if (std::optional<Phase> next = erase_trail(g, shot, 2, t)) return *next;
      return impact_burst(g, shot.side, stop_x, at.y);
    }
    if (p == kCrystalColour) return crystal_hit(g, shot.side, hit_centre.x, hit_centre.y);
    if (p == bg) g.trail_colour = gun(shot.side).trail;
    if (leaves_rebound_leg(shot, at)) {
      if (std::optional<Phase> next = erase_trail(g, shot, 2, t)) return *next;
      return pass_turn(g, shot.side);
    }
    paint_step(g, shot, at);
  }
}

}  // namespace

Phase fire_shot(Game& g, Side side) {
  {
    // A held Enter must not fire again; the first other key read here is lost.
    ReadingKeys reading(g, "fire_shot");
    while (g.p.keyboard.poll_last() == kEnter) {
    }
  }
  ShipState& ship = g.s.ship(side);
  ship.tiros += 1;
  ship.tiros_total += 1;
  ship.last_shot_angle = std::fabs(ship.angulo);
  ShotState shot = aim(g, side);

  const int bg = g.s.background_colour;
  for (float t = 1;; t += 1) {
    const Point at = first_leg(shot, t);
    const int p = g.p.screen.pixel_at(at.x, at.y);
    if (p == enemy_colour(side)) return hit_enemy(g, side, at);
    if (is_stop_colour(p)) {
      erase_trail(g, shot, 1, t);
      return impact_burst(g, side, at.x, at.y);
    }
    if (p == kCrystalColour) return crystal_hit(g, side, at.x, at.y);
    if (p == bg) g.trail_colour = gun(side).trail;
    if (at.y < kTopEdge) return fly_rebound_leg(g, shot, t, at.y);
    if (at.y > kBottomEdge) {
      shot.rebound_sign = -1;
      shot.rebound_offset = 0;
      return fly_rebound_leg(g, shot, t, at.y);
    }
    if (beyond_far_side(side, at.x)) {
      erase_trail(g, shot, 1, t);
      return pass_turn(g, side);
    }
    paint_step(g, shot, at);
  }
}

}  // namespace vx
