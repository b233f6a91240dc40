#include "scripted_players.h"

#include <algorithm>
#include <cmath>

#include "battle/battle.h"
#include "battle/shot.h"
#include "battle/shot_path.h"
#include "computer/officer.h"

namespace vx::test {
namespace {

constexpr float kYMin = 70;
constexpr float kAnguloLimit = 90;
constexpr double kDegrees = 180 / 3.14159265358979;
// The lines a person sees from its ship to the enemy's: straight (0), or mirrored once by the
// top edge (1) or the bottom edge (2), where the game's shots rebound.
constexpr int kStraight = 0, kTopRebound = 1, kBottomRebound = 2;
constexpr float kTopMirror = 41, kBottomMirror = 701;
// Where a line looks blocked: stops and crystals along it, past the ship's own nose and short
// of the enemy's picture (a shield in front of it counts).
constexpr float kNearSelf = 16, kNearTarget = 12;
constexpr int kWanderStride = 4;     // heights looked at when moving to open a line
constexpr double kStepWeight = 0.5;  // a step of height, against a blocking pixel
// A traced search around each line's angle, in whole degrees either way: where any hit lies.
constexpr int kSearchDegrees = 8;
constexpr float kMiddle = 185;  // between the edges a first leg leaves by

// The line's picture of a height: the enemy's reflection in the edge, or itself.
float unfold(int line, float y) {
  if (line == kTopRebound) return kTopMirror - y;
  if (line == kBottomRebound) return kBottomMirror - y;
  return y;
}

// Where a point of an unfolded line lies on the screen.
float fold(float y) {
  if (y < kTopMirror / 2) return kTopMirror - y;
  if (y > kBottomMirror / 2) return kBottomMirror - y;
  return y;
}

float angle_to(float from_x, float from_y, float x, float y) {
  const float dx = std::max(std::fabs(x - from_x), 1.0f);
  return static_cast<float>(std::atan((y - from_y) / dx) * kDegrees);
}

float whole_angle(double a) {
  return std::clamp(static_cast<float>(std::round(a)), -kAnguloLimit, kAnguloLimit);
}

// Every point of the side's shot as it flies, to where its trace ends, with the edge it left
// by (0 none, else the line it then follows); the visit returns true to stop.
template <typename Visit>
void follow_shot(const BattleState& s, Side side, const ShotEnd& end, Visit visit) {
  ShotState shot = aim_shot(s, side);
  int edge = kStraight;
  for (int n = 0; n < 5000; ++n) {
    const ShotPoint at = shot_point(shot);
    if (visit(at, edge) || (shot.leg == end.leg && shot.step >= end.step)) return;
    if (shot.leg == 1 && shot_leaves_leg(shot, 1, at)) {
      edge = at.y < kMiddle ? kTopRebound : kBottomRebound;
      begin_rebound(shot, at);
      continue;
    }
    shot.step += 1;
  }
}

}  // namespace

const PlayerTraits& traits_of(PlayerKind kind) {
  for (const PlayerTraits& t : kPlayerTraits)
    if (t.kind == kind) return t;
  return kPlayerTraits[0];
}

ScriptedPlayer::ScriptedPlayer(const Game& g, Side side, PlayerKind kind, std::uint64_t seed)
    : g_(g), side_(side), t_(traits_of(kind)), rng_(seed) {}

void ScriptedPlayer::sit_at(HeadlessHost& host) {
  host.set_script_feed([this](HeadlessHost& h) { return answer(h); });
}

bool ScriptedPlayer::answer(HeadlessHost& host) {
  // The feed is asked at each read of the keyboard, and also when the game looks at the clock
  // with nothing queued: that look gets an empty read, which the next read of the keys takes.
  if (host.polls() == last_poll_) {
    host.idle_reads(1);
    return true;
  }
  last_poll_ = host.polls();
  if (g_.waiting_in == Reading::end_menu) return false;  // the run ends here
  const Key key = next_key();
  if (key.empty())
    host.idle_reads(1);
  else
    host.type_key(key);
  return true;
}

Key ScriptedPlayer::next_key() {
  const Reading op = g_.waiting_in;
  if (op == op_) {
    ++reads_in_op_;
  } else {
    op_ = op;
    reads_in_op_ = 0;
    if (op == Reading::turn_dispatch) plan_.clear();
  }
  switch (op) {
    case Reading::title_screen:
    case Reading::lose_promotion:
    case Reading::end_of_game:
      return " ";
    case Reading::register_left:
    case Reading::register_right:
      if (name_pos_ < t_.name.size()) return Key(1, t_.name[name_pos_++]);
      name_pos_ = 0;
      return Key(1, kEnter);
    case Reading::key_loop:
      return turn_key();
    case Reading::fire_shot:
      if (reads_in_op_ == 0) watch_shot();
      return {};
    case Reading::space_attack:
      return space_attack_key();
    case Reading::score_hit:
      return reads_in_op_ == 0 ? Key{} : Key(" ");  // the first read ends the flush of spaces
    case Reading::ask_restart:
      return "N";
    case Reading::none:
    case Reading::battle_start:
    case Reading::turn_dispatch:
    case Reading::raise_shield:
    case Reading::end_menu:
      return {};
  }
  return {};
}

Key ScriptedPlayer::turn_key() {
  if (plan_pos_ >= plan_.size()) plan_turn();
  const char c = plan_[plan_pos_++];
  const bool arrow = c == kUpArrow || c == kDownArrow || c == kLeftArrow || c == kRightArrow;
  return arrow ? Key{'\0', c} : Key(1, c);
}

Key ScriptedPlayer::space_attack_key() {
  // The alarm's read, then one that ends the dropping of waiting keys; then each pass of the
  // flight reads for Escape and for the space bar.
  if (reads_in_op_ == 0) {
    bomb_read_ = -1;
    if (t_.bomb_error >= 0) {
      // The bomb falls a pixel for each pixel the attacker flies: drop it that far ahead.
      const float dir = side_ == Side::left ? 1.0f : -1.0f;
      const float start_x = side_ == Side::left ? 13 : 600;
      const ShipState& foe = g_.s.ship(other_side(side_));
      const float fall = std::max(foe.y - 43, 0.0f);
      const double pass = dir * (foe.x - 19 - start_x) - fall + rng_.roughly_normal(t_.bomb_error);
      bomb_read_ = 3 + 2 * std::max(static_cast<int>(std::round(pass)), 0);
    }
    return " ";
  }
  return reads_in_op_ == bomb_read_ ? Key(" ") : Key{};
}

void ScriptedPlayer::begin_engagement() {
  seen_.clear();
  shielded_ = false;
  misjudged_ = rng_.roughly_normal(t_.first_error);
}

float ScriptedPlayer::corrected_angle(int line, float y) {
  const ShipState& foe = g_.s.ship(other_side(side_));
  const float x = g_.s.ship(side_).x;
  const float aimed = angle_to(x, y, foe.x, unfold(line, foe.y));
  const int shots = g_.s.ship(side_).tiros;
  const double spread = t_.error_shrinks ? t_.shot_error / (1 + shots) : t_.shot_error;
  const double error = rng_.roughly_normal(spread);
  // The last two shots along this line that flew past the enemy: the next one corrects from
  // them, by the slope their two misses show (secant), or one for one from a single miss.
  const Seen* last[2] = {nullptr, nullptr};
  for (const Seen& s : seen_) {
    if (s.line != line || s.blocked) continue;
    last[0] = last[1];
    last[1] = &s;
  }
  if (t_.gain <= 0 || !last[1]) return whole_angle(aimed + misjudged_ + error);
  double slope = 1;
  if (last[0] && std::fabs(last[1]->offset - last[0]->offset) >= 0.5f) {
    slope = (last[1]->miss - last[0]->miss) / (last[1]->offset - last[0]->offset);
    slope = std::clamp(slope, 0.3, 3.0);
  }
  return whole_angle(aimed + last[1]->offset - t_.gain * last[1]->miss / slope + error);
}

ScriptedPlayer::Aim ScriptedPlayer::traced_aim() const {
  const ShipState& me = g_.s.ship(side_);
  const ShipState& foe = g_.s.ship(other_side(side_));
  const int steps = std::min(t_.search_steps, fuel_budget(me));
  BattleState trial = g_.s;
  for (int d = 0; d <= steps; ++d) {
    for (int sign : {-1, 1}) {
      const float y = me.y + static_cast<float>(sign * d);
      if ((d == 0 && sign > 0) || y < kYMin || y > g_.s.y_max) continue;
      trial.ship(side_).y = y;
      for (int off = 0; off <= kSearchDegrees; ++off) {
        for (int line = 0; line < t_.lines; ++line) {
          const float base = whole_angle(angle_to(me.x, y, foe.x, unfold(line, foe.y)));
          for (float a : {base - static_cast<float>(off), base + static_cast<float>(off)}) {
            if (std::fabs(a) > kAnguloLimit) continue;
            trial.ship(side_).angulo = a;
            if (trace_shot(trial, side_, g_.p.screen.pixels()).outcome == StepOutcome::enemy)
              return {true, y, a, line};
          }
        }
      }
    }
  }
  return {};
}

int ScriptedPlayer::blocking_pixels(int line, float y) const {
  const ShipState& me = g_.s.ship(side_);
  const ShipState& foe = g_.s.ship(other_side(side_));
  const float ty = unfold(line, foe.y);
  const float dir = side_ == Side::left ? 1.0f : -1.0f;
  const float length = std::fabs(foe.x - me.x);
  int blocked = 0;
  for (float run = kNearSelf; run < length - kNearTarget; run += 2) {
    const float x = me.x + dir * run;
    const float at = y + (ty - y) * run / length;
    for (int row = -t_.margin; row <= t_.margin; ++row) {
      const int p = g_.p.screen.pixel_at(x, fold(at + static_cast<float>(row)));
      if (is_stop_colour(p) || p == kCrystalColour) ++blocked;
    }
  }
  return blocked;
}

ScriptedPlayer::Aim ScriptedPlayer::aim_by_eye() {
  const ShipState& me = g_.s.ship(side_);
  const int budget = fuel_budget(me);
  const auto reachable = [&](float y) {
    return y >= kYMin && y <= g_.s.y_max && std::fabs(y - me.y) <= static_cast<float>(budget);
  };
  Aim aim{true, me.y, 0, kStraight};
  const float drift = static_cast<float>(rng_.below(2 * t_.drift_steps + 1) - t_.drift_steps);
  if (reachable(me.y + drift)) aim.y = me.y + drift;
  // The most open line within reach, a step of height weighing as half a blocking pixel. A
  // blocked line opens the more it is fired along: each shot leaves a crater in it.
  const float from = aim.y;
  double best = 1e9;
  for (int d = 0; d <= t_.wander_steps && best > 0; d += kWanderStride) {
    for (float y : {from - static_cast<float>(d), from + static_cast<float>(d)}) {
      if (!reachable(y)) continue;
      for (int line = 0; line < t_.lines; ++line) {
        const double cost = blocking_pixels(line, y) + kStepWeight * std::fabs(y - from);
        if (cost < best) best = cost, aim.line = line, aim.y = y;
      }
    }
  }
  aim.angulo = corrected_angle(aim.line, aim.y);
  return aim;
}

bool ScriptedPlayer::wants_shield(float y) const {
  const ShipState& me = g_.s.ship(side_);
  if (t_.shield_range <= 0 || me.escudo <= 0 || shielded_) return false;
  // The enemy's gun as it stands: where its last shot went, near enough to the ship or not.
  const Side enemy = other_side(side_);
  const ShotEnd end = trace_shot(g_.s, enemy, g_.p.screen.pixels());
  float nearest = end.outcome == StepOutcome::enemy ? 0 : 1e9f;
  follow_shot(g_.s, enemy, end, [&](ShotPoint at, int) {
    nearest = std::min(nearest, std::hypot(at.x - me.x, at.y - y));
    return false;
  });
  return nearest < t_.shield_range;
}

void ScriptedPlayer::plan_turn() {
  const ShipState& me = g_.s.ship(side_);
  if (me.tiros == 0) begin_engagement();
  Aim aim{true, me.y, 0, kStraight};
  if (!t_.still) {
    aim = t_.search_steps > 0 ? traced_aim() : Aim{};
    if (aim.found) {
      const double spread = t_.error_shrinks ? t_.shot_error / (1 + me.tiros) : t_.shot_error;
      aim.angulo = whole_angle(aim.angulo + rng_.roughly_normal(spread));
    } else {
      aim = aim_by_eye();
    }
  }
  aimed_line_ = aim.line;
  // Once a battle, when the enemy's shots come near.
  const bool shield = wants_shield(aim.y);
  shielded_ = shielded_ || shield;

  plan_pos_ = 0;
  plan_ = steering_keys(me, side_,
                        FiringPlan{.x = me.x, .y = aim.y, .angulo = aim.angulo, .shield = shield});
}

void ScriptedPlayer::watch_shot() {
  const ShipState& me = g_.s.ship(side_);
  const ShipState& foe = g_.s.ship(other_side(side_));
  const ShotEnd end = trace_shot(g_.s, side_, g_.p.screen.pixels());
  if (end.outcome == StepOutcome::enemy || t_.still) return;
  // Where the shot passed the enemy's column, or where it ended short of it, seen along the
  // line it took.
  const float dir = side_ == Side::left ? 1.0f : -1.0f;
  bool passed = false;
  ShotPoint last{me.x, me.y};
  int edge = kStraight;
  follow_shot(g_.s, side_, end, [&](ShotPoint at, int e) {
    last = at;
    edge = e;
    passed = dir * (at.x - foe.x) >= 0;
    return passed;
  });
  const float line_angle = angle_to(me.x, me.y, foe.x, unfold(aimed_line_, foe.y));
  Seen seen;
  seen.line = aimed_line_;
  seen.offset = me.angulo - line_angle;
  seen.miss = angle_to(me.x, me.y, last.x, unfold(edge, last.y)) - line_angle;
  seen.blocked = !passed && end.outcome != StepOutcome::lost;
  seen_.push_back(seen);
}

}  // namespace vx::test
