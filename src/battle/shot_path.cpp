#include "battle/shot_path.h"

#include <cmath>

#include "battle/shot.h"
#include "platform/float_maths.h"
#include "platform/screen.h"

namespace vx {
namespace {

// The geometry of the two guns. Side 1 shoots to the right, Side 2 to the left.
struct GunPath {
  float direction;     // +1 to the right, -1 to the left
  float nose_extra;    // the nose lies shot_offset + this from the ship's reference point
  float nose_dy;       // the shot starts this far below the line through the reference point
  bool mirrors_angle;  // the gun's angles are measured from 180 - angulo
  // Side 1's rebound takes the slope's magnitude with the sign of the edge it left through;
  // Side 2's keeps its own slope.
  bool rebound_from_magnitude;
  float hit_dx;  // the rebound leg's hit centre, from the rebound leg's base column
};
constexpr GunPath kGunPaths[] = {
    {.direction = +1,
     .nose_extra = 8,
     .nose_dy = 0,
     .mirrors_angle = false,
     .rebound_from_magnitude = true,
     .hit_dx = -1},
    {.direction = -1,
     .nose_extra = 6,
     .nose_dy = 2,
     .mirrors_angle = true,
     .rebound_from_magnitude = false,
     .hit_dx = 0},
};

const GunPath& gun_path(Side side) {
  return kGunPaths[side_index(side)];
}

thread_local std::uint64_t traces = 0;

constexpr float kTopEdge = 21;
constexpr float kBottomEdge = 350;

// The column the rebound leg's stop point lies on; the tested pixel is two columns on.
float rebound_base_x(const ShotState& shot, float t) {
  const float dir = gun_path(shot.side).direction;
  return shot.start_x + dir * shot.rebound_step + dir * t;
}

bool beyond_far_side(Side side, float x) {
  return side == Side::left ? x > 629 : x < 11;
}

}  // namespace

ShotState aim_shot(const BattleState& s, Side side) {
  const GunPath& k = gun_path(side);
  const ShipState& ship = s.ship(side);
  // Two approximations of pi/180 meet here, and 180 - angulo with 3.14 for pi makes Side 2's
  // level shot drift down by tan(3.14) per step: every path depends on these exact values.
  const float degrees = k.mirrors_angle ? 180 - ship.angulo : ship.angulo;
  const float nose_angle = degrees * 6.283f / 360;
  const float d = s.shot_offset + k.nose_extra;
  ShotState shot;
  shot.side = side;
  shot.start_x = ship.x + float_cos(nose_angle) * d;
  shot.start_y = ship.y + k.nose_dy + float_sin(nose_angle) * d;
  shot.slope_angle = degrees * 3.14f / 180;
  shot.slope = float_tan(shot.slope_angle);
  return shot;
}

ShotPoint shot_leg_point(const ShotState& shot, int leg, float t) {
  if (leg == 1) {
    const float dir = gun_path(shot.side).direction;
    return {shot.start_x + dir * t, shot.start_y + dir * (shot.slope * t)};
  }
  return {rebound_base_x(shot, t) + 2,
          shot.rebound_slope * t - shot.rebound_sign * shot.rebound_y + shot.rebound_offset};
}

bool shot_leaves_leg(const ShotState& shot, int leg, ShotPoint at) {
  if (leg == 1) return at.y < kTopEdge || at.y > kBottomEdge || beyond_far_side(shot.side, at.x);
  return beyond_far_side(shot.side, at.x - 2) || (shot.rebound_sign == 1 && at.y > kBottomEdge) ||
         (shot.rebound_sign == -1 && at.y < kTopEdge);
}

StepOutcome judge_step(const ShotState& shot, ShotPoint at, int p) {
  if (p == enemy_colour(shot.side)) return StepOutcome::enemy;
  if (is_stop_colour(p)) return StepOutcome::stop;
  if (p == kCrystalColour) return StepOutcome::crystal;
  if (shot.leg == 1) {
    if (at.y < kTopEdge || at.y > kBottomEdge) return StepOutcome::rebound;
    if (beyond_far_side(shot.side, at.x)) return StepOutcome::lost;
    return StepOutcome::fly;
  }
  // There is no second rebound.
  return shot_leaves_leg(shot, 2, at) ? StepOutcome::lost : StepOutcome::fly;
}

ShotPoint shot_hit_centre(const ShotState& shot, ShotPoint at) {
  if (shot.leg == 1) return at;
  return {rebound_base_x(shot, shot.step) + gun_path(shot.side).hit_dx, at.y};
}

ShotPoint shot_stop_point(const ShotState& shot, ShotPoint at) {
  if (shot.leg == 1) return at;
  return {rebound_base_x(shot, shot.step), at.y};
}

void begin_rebound(ShotState& shot, ShotPoint at) {
  // Leaving through the bottom mirrors the line about the edge it left by.
  if (at.y >= kTopEdge) {
    shot.rebound_sign = -1;
    shot.rebound_offset = 0;
  }
  shot.rebound_step = shot.step;
  shot.rebound_y = at.y;
  shot.rebound_slope = gun_path(shot.side).rebound_from_magnitude
                           ? float_tan(std::fabs(shot.slope_angle) * shot.rebound_sign)
                           : shot.slope;
  shot.leg = 2;
  shot.step = 1;
}

std::uint64_t trace_shot_calls() {
  return traces;
}

ShotEnd trace_shot(const BattleState& s, Side side, const Framebuffer& pixels) {
  ++traces;
  ShotState shot = aim_shot(s, side);
  for (;;) {
    const ShotPoint at = shot_point(shot);
    const int px = to_pixel(at.x), py = to_pixel(at.y);
    const bool on_screen = px >= 0 && px < kScreenWidth && py >= 0 && py < kScreenHeight;
    const int p = on_screen ? pixels[static_cast<std::size_t>(py * kScreenWidth + px)] : -1;
    const StepOutcome outcome = judge_step(shot, at, p);
    switch (outcome) {
      case StepOutcome::fly:
        shot.step += 1;
        break;
      case StepOutcome::rebound:
        begin_rebound(shot, at);
        break;
      case StepOutcome::stop:
        return {outcome, shot.leg, shot.step, shot_stop_point(shot, at)};
      case StepOutcome::enemy:
      case StepOutcome::crystal:
        return {outcome, shot.leg, shot.step, shot_hit_centre(shot, at)};
      case StepOutcome::lost:
        return {outcome, shot.leg, shot.step, at};
    }
  }
}

}  // namespace vx
