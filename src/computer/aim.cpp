#include "computer/aim.h"

#include <algorithm>
#include <cmath>

#include "battle/events.h"
#include "battle/ships.h"
#include "battle/shot.h"

namespace vx {

std::uint64_t OfficerRandom::next() {
  // splitmix64: small, fast and the same on every machine.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double OfficerRandom::unit() {
  return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

int OfficerRandom::below(int n) {
  return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n));
}

double OfficerRandom::roughly_normal(double sd) {
  // The sum of four uniform draws, scaled to the spread: bell-shaped and bounded.
  double sum = 0;
  for (int i = 0; i < 4; ++i) sum += unit() - 0.5;
  return sum * std::sqrt(3.0) * sd;
}

ShadowBattle::ShadowBattle()
    : host_(std::make_unique<HeadlessHost>()),
      platform_(std::make_unique<Platform>(*host_)),
      game_(std::make_unique<Game>(*platform_)) {}

void ShadowBattle::copy_from(const Game& g) {
  // The copy's tone log grows with every shield it raises; a fresh host forgets it.
  if (host_->sound_log().size() > 10'000) {
    game_.reset();
    platform_.reset();
    host_ = std::make_unique<HeadlessHost>();
    platform_ = std::make_unique<Platform>(*host_);
    game_ = std::make_unique<Game>(*platform_);
  }
  platform_->screen = g.p.screen;
  game_->s = g.s;
  game_->trail_colour = g.trail_colour;
}

void ShadowBattle::place_ship(Side side, float y, float angulo) {
  ShipState& ship = game_->s.ship(side);
  if (ship.y == y && ship.angulo == angulo) return;
  erase_ship(*game_, side);
  ship.y = y;
  ship.angulo = angulo;
  draw_ship(*game_, side);
}

void ShadowBattle::raise_shield(Side side) {
  // The shield's own read must find no key, as the officer gives none there.
  host_->idle_reads(1);
  vx::raise_shield(*game_, side);
}

int fuel_budget(const ShipState& ship) {
  return std::max(ship.comb - 1, 0);
}

namespace {

constexpr float kYMin = 70;
constexpr float kAnguloLimit = 90;
// A square around the enemy's reference point that holds its picture at any angle and scale.
constexpr float kTargetReach = 40;

// Whether the line of the shot, straight or mirrored once by the top or the bottom edge, passes
// through the square around the target.
bool line_near(const ShotState& shot, ShotPoint target) {
  const float x1 = target.x - kTargetReach, x2 = target.x + kTargetReach;
  const float ya = shot.start_y + shot.slope * (x1 - shot.start_x);
  const float yb = shot.start_y + shot.slope * (x2 - shot.start_x);
  const float lo = std::min(ya, yb), hi = std::max(ya, yb);
  const float t1 = target.y - kTargetReach, t2 = target.y + kTargetReach;
  const auto overlaps = [&](float a, float b) { return a <= t2 && b >= t1; };
  return overlaps(lo, hi) || overlaps(41 - hi, 41 - lo) || overlaps(701 - hi, 701 - lo);
}

ShotPoint reference(const ShipState& ship) {
  return {ship.x, ship.y};
}

// Whether a shot from the side at this angle, traced on pixels, meets the enemy.
bool traced_hit(BattleState& trial, Side side, float angulo, const Framebuffer& pixels,
                ShotPoint target) {
  trial.ship(side).angulo = angulo;
  const ShotState shot = aim_shot(trial, side);
  if (!line_near(shot, target)) return false;
  return trace_shot(trial, side, pixels).outcome == StepOutcome::enemy;
}

// The angles from the present one outwards, the cheapest to turn to first.
template <typename Visit>
bool each_angle_from(float present, Visit visit) {
  const int start = static_cast<int>(std::clamp(present, -kAnguloLimit, kAnguloLimit));
  for (int k = 0; k <= 180; ++k) {
    if (start - k >= -90 && visit(static_cast<float>(start - k))) return true;
    if (k > 0 && start + k <= 90 && visit(static_cast<float>(start + k))) return true;
  }
  return false;
}

StepOutcome outcome_on(const ShadowBattle& shadow, Side side) {
  const Game& g = shadow.game();
  return trace_shot(g.s, side, g.p.screen.pixels()).outcome;
}

// Whether the enemy, standing where it is, has an angle that hits the side's ship.
bool enemy_has_line(const ShadowBattle& shadow, Side side) {
  const Game& g = shadow.game();
  const Side enemy = other_side(side);
  BattleState trial = g.s;
  const ShotPoint target = reference(g.s.ship(side));
  for (int a = -90; a <= 90; ++a)
    if (traced_hit(trial, enemy, static_cast<float>(a), g.p.screen.pixels(), target)) return true;
  return false;
}

// An angle at which the shot flies straight at the enemy: it carves a way through whatever
// stands between them.
float angle_towards(const BattleState& s, Side side) {
  const ShipState& me = s.ship(side);
  const ShipState& enemy = s.ship(other_side(side));
  const float dx = std::max(std::fabs(enemy.x - me.x), 1.0f);
  const float degrees = std::atan((enemy.y - me.y) / dx) * 180 / 3.14f;
  return std::clamp(std::round(degrees), -kAnguloLimit, kAnguloLimit);
}

}  // namespace

SearchResult search_hit(const BattleState& s, Side side, const Framebuffer& pixels, int budget) {
  const ShipState& me = s.ship(side);
  const ShotPoint target = reference(s.ship(other_side(side)));
  BattleState trial = s;
  for (int d = 0; d <= budget; ++d) {
    for (int sign : {-1, +1}) {
      if (d == 0 && sign > 0) continue;
      const float y = me.y + static_cast<float>(sign * d);
      if (y < kYMin || y > s.y_max) continue;
      trial.ship(side).y = y;
      float found_angle = 0;
      const bool found = each_angle_from(me.angulo, [&](float a) {
        if (!traced_hit(trial, side, a, pixels, target)) return false;
        found_angle = a;
        return true;
      });
      if (found) return {true, y, found_angle};
    }
  }
  return {};
}

FiringPlan plan_ace_turn(const Game& g, Side side, ShadowBattle& shadow) {
  const ShipState& me = g.s.ship(side);
  FiringPlan plan;
  plan.x = me.x;
  plan.y = me.y;
  const SearchResult found = search_hit(g.s, side, g.p.screen.pixels(), fuel_budget(me));
  float angle = angle_towards(g.s, side);
  if (found.found) {
    plan.y = found.y;
    angle = found.angulo;
  }
  shadow.copy_from(g);
  shadow.place_ship(side, plan.y, angle);
  // Never into a crystal: turn further until the shot is clear of them; straight up always is.
  if (outcome_on(shadow, side) == StepOutcome::crystal) {
    each_angle_from(angle, [&](float a) {
      angle = a;
      shadow.place_ship(side, plan.y, a);
      return outcome_on(shadow, side) != StepOutcome::crystal;
    });
  }
  plan.angulo = angle;
  plan.hits = outcome_on(shadow, side) == StepOutcome::enemy;

  // A hit ends the engagement, so a shield is only worth its count when the shot will not hit
  // and the enemy, from where it stands, has a line to the officer's ship at its new place.
  if (me.escudo > 0 && !plan.hits && enemy_has_line(shadow, side)) {
    shadow.raise_shield(side);
    // Not when its own shot would then end on a crystal.
    plan.shield = outcome_on(shadow, side) != StepOutcome::crystal;
  }
  return plan;
}

int plan_bomb_release(const Game& g, Side side, int level, OfficerRandom& rng) {
  const float dir = side == Side::left ? 1.0f : -1.0f;
  const float start_x = side == Side::left ? 13 : 600;
  const Screen& screen = g.p.screen;
  const int enemy = enemy_colour(side);
  // The bomb released at pass r: where it ends, read from the screen as the game reads it.
  const auto bomb_meets = [&](int r) {
    for (int j = 0;; ++j) {
      const float ax = start_x + dir * static_cast<float>(r + j);
      const float by = 25 + static_cast<float>(j);
      const int p = screen.pixel_at(ax + 19, by + 18);
      if (p == enemy || is_stop_colour(p) || p == kCrystalColour) return p;
      const bool gone = (side == Side::left ? ax > 609 : ax < -6) || by + 1 > 341;
      if (gone) return -1;
    }
  };
  // The first run of passes whose bomb meets the enemy; the attacker is gone without its bomb
  // after about 587 passes.
  int first = -1, last = -1;
  for (int r = 0; r < 587; ++r) {
    const bool meets = bomb_meets(r) == enemy;
    if (meets && first < 0) first = r;
    if (meets) last = r;
    if (!meets && first >= 0) break;
  }
  if (first < 0) return -1;
  const int middle = (first + last) / 2;
  constexpr int kSlack[] = {14, 10, 7, 4, 0};  // passes, by level
  const int slack = kSlack[std::clamp(level, kLowestLevel, kHighestLevel) - 1];
  const int chosen = std::max(middle + rng.below(2 * slack + 1) - slack, 0);
  return bomb_meets(chosen) == kCrystalColour ? middle : chosen;
}

}  // namespace vx
