// The flight rule of a shot: where it starts, where each step lands and what the pixel there
// means. It draws nothing and sounds nothing, so fire_shot flies it on the screen and a player's
// helper can trace it on a copy of the screen to see where a shot would end.
#pragma once

#include <cstdint>

#include "core/state.h"
#include "host/host.h"

namespace vx {

struct ShotPoint {
  float x, y;
};

// The working values of one shot in flight.
struct ShotState {
  Side side = Side::left;
  float start_x = 0, start_y = 0;
  float slope_angle = 0;
  float slope = 0;  // tan(slope_angle): the vertical distance covered per step
  int leg = 1;      // 1 the first leg, 2 the rebound leg
  float step = 1;   // the step of the leg about to be taken
  float rebound_step = 0;
  float rebound_y = 0;
  float rebound_sign = 1;
  float rebound_offset = 41;
  float rebound_slope = 0;
};

// What the pixel ahead means for the step about to be taken.
enum class StepOutcome {
  fly,      // the shot passes and paints the step
  enemy,    // the other ship: a hit
  stop,     // scenery or a shield: an impact burst
  crystal,  // a lithium crystal
  rebound,  // the first leg leaves through the top or the bottom: the rebound leg follows
  lost,     // the shot leaves the arena for good
};

// The shot of the side's gun as its ship stands now, before its first step.
ShotState aim_shot(const BattleState& s, Side side);
// The point a leg reaches at step t.
ShotPoint shot_leg_point(const ShotState& shot, int leg, float t);
// The point of the step about to be taken.
inline ShotPoint shot_point(const ShotState& shot) {
  return shot_leg_point(shot, shot.leg, shot.step);
}
// Whether a leg has left the arena at point `at` (the exits that end or turn the leg).
bool shot_leaves_leg(const ShotState& shot, int leg, ShotPoint at);
// The rule of one step: what pixel p at the step's point `at` means.
StepOutcome judge_step(const ShotState& shot, ShotPoint at, int p);
// Where a hit (and a crystal) and an impact burst are centred for a step that ended at `at`.
ShotPoint shot_hit_centre(const ShotState& shot, ShotPoint at);
ShotPoint shot_stop_point(const ShotState& shot, ShotPoint at);
// The first leg left at `at` through the top or the bottom: the rebound leg starts.
void begin_rebound(ShotState& shot, ShotPoint at);

// How a traced shot ends: the outcome (enemy, stop, crystal or lost), the leg and step it ended
// on, and the centre of what happened there.
struct ShotEnd {
  StepOutcome outcome = StepOutcome::lost;
  int leg = 1;
  float step = 0;
  ShotPoint at{0, 0};
};
// Flies the side's shot over a copy of the screen by the same rule as fire_shot. The trail a
// real shot paints behind itself never lies ahead of it, so the copy is only read.
ShotEnd trace_shot(const BattleState& s, Side side, const Framebuffer& pixels);
// How many shots this thread has traced: what shows that a helper aimed without the exact flight.
std::uint64_t trace_shot_calls();

}  // namespace vx
