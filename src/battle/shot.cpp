#include "battle/shot.h"

#include <array>
#include <cmath>
#include <optional>

#include "battle/events.h"
#include "battle/panel.h"
#include "battle/shot_path.h"

namespace vx {
namespace {

// What differs between the two guns' effects; their paths are in shot_path.cpp.
struct Gun {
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
    {.trail = 11,
     .step_ticks = 0.0228f,
     .burst_aspect = 1,
     .black_ring_dx = +1,
     .crater_colour = 11,
     .crater_step = 1,
     .crater_reach = 0,
     .crater_aspects = {1, 0}},
    {.trail = 10,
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

Phase pass_turn(Game& g, Side shooter) {
  g.s.turn = turn_of(other_side(shooter));
  return Phase::turn_start;
}

// Paints a leg's trail over in the background colour. On the rebound leg an exit among the
// erased steps ends the shot there: the answer is then the phase to enter.
std::optional<Phase> erase_trail(Game& g, const ShotState& shot, int leg, float last_step) {
  draw_panel(g, shot.side);
  const int bg = g.s.background_colour;
  for (float t = 1; t <= last_step; t += 1) {
    g.trail_colour = bg;
    const ShotPoint at = shot_leg_point(shot, leg, t);
    if (shot_leaves_leg(shot, leg, at)) {
      if (leg == 1) break;
      return pass_turn(g, shot.side);
    }
    g.p.screen.plot(at.x, at.y, bg);
  }
  return std::nullopt;
}

// Fragments of yellow rings, then the crater that later shots pass through.
Phase impact_burst(Game& g, Side side, ShotPoint at) {
  const float xs = at.x, ys = at.y;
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

Phase hit_enemy(Game& g, Side shooter, ShotPoint centre) {
  hit_explosion(g, centre.x, centre.y, enemy_colour(shooter));
  ship_falls(g, other_side(shooter));
  return Phase::score_hit;
}

void paint_step(Game& g, const ShotState& shot, ShotPoint at) {
  g.p.screen.plot(at.x, at.y, g.trail_colour);
  g.p.tone(at.y + 900, gun(shot.side).step_ticks * static_cast<float>(g.s.sound_flag));
}

// What a player saw of the shot's end: it is drawn nowhere else once the trail is erased.
void sight_end(Game& g, const ShotState& shot, ShotSighting::End end, ShotPoint at) {
  ShotSighting& seen = g.last_shot;
  seen.side = shot.side;
  seen.end = end;
  seen.rebounded = shot.leg == 2;
  seen.x = at.x;
  seen.y = at.y;
  ++seen.count;
}

}  // namespace

Phase fire_shot(Game& g, Side side) {
  {
    // A held Enter must not fire again; the first other key read here is lost.
    ReadingKeys reading(g, Reading::fire_shot);
    while (g.p.keyboard.poll_last() == kEnter) {
    }
  }
  ShipState& ship = g.s.ship(side);
  ship.tiros += 1;
  ship.tiros_total += 1;
  ship.last_shot_angle = std::fabs(ship.angulo);
  ShotState shot = aim_shot(g.s, side);
  ShotPoint last_drawn{shot.start_x, shot.start_y};

  const int bg = g.s.background_colour;
  for (;;) {
    const ShotPoint at = shot_point(shot);
    const int p = g.p.screen.pixel_at(at.x, at.y);
    const StepOutcome outcome = judge_step(shot, at, p);
    if (outcome == StepOutcome::enemy) {
      const ShotPoint centre = shot_hit_centre(shot, at);
      sight_end(g, shot, ShotSighting::End::enemy, centre);
      return hit_enemy(g, side, centre);
    }
    if (outcome == StepOutcome::stop) {
      if (std::optional<Phase> next = erase_trail(g, shot, shot.leg, shot.step)) {
        sight_end(g, shot, ShotSighting::End::lost, last_drawn);
        return *next;
      }
      sight_end(g, shot, ShotSighting::End::stop, shot_stop_point(shot, at));
      return impact_burst(g, side, shot_stop_point(shot, at));
    }
    if (outcome == StepOutcome::crystal) {
      const ShotPoint centre = shot_hit_centre(shot, at);
      sight_end(g, shot, ShotSighting::End::crystal, centre);
      return crystal_hit(g, side, centre.x, centre.y);
    }
    if (p == bg) g.trail_colour = gun(side).trail;
    if (outcome == StepOutcome::rebound) {
      erase_trail(g, shot, 1, shot.step);
      begin_rebound(shot, at);
      continue;
    }
    if (outcome == StepOutcome::lost) {
      sight_end(g, shot, ShotSighting::End::lost, last_drawn);
      if (std::optional<Phase> next = erase_trail(g, shot, shot.leg, shot.step)) return *next;
      return pass_turn(g, side);
    }
    paint_step(g, shot, at);
    last_drawn = at;
    shot.step += 1;
  }
}

}  // namespace vx
