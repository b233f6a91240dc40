#include "computer/person_aim.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "battle/shot.h"

namespace vx {

// What sets the levels apart below the ace.
struct PersonSkill {
  int lines;            // 1 straight only, 2 also the mirror by the edge nearer the enemy, 3 all
  float look_step;      // pixel columns between two looks along a line on the screen
  int margin;           // rows above and below the line that must be clear as well
  double gain;          // of the turn a miss calls for
  double first_spread;  // degrees of error on the first shot along a line
  double narrowing;     // the error is first_spread / (1 + narrowing × shots along the line)
  int patience;         // shots stopped short on a line before it looks for another
  int second_looks;     // times it aims again when its gun looks to point into scenery
  int dodge_reach;      // the paid steps it may take to leave the enemy's line
  float shield_range;   // an enemy shot that passes this near has found the range
  double shield_chance;
  float dodge_range;  // without a shield, an enemy shot this near makes it move away
};

constexpr PersonSkill kSkills[] = {
    // lines, look, margin, gain, spread, narrowing, patience, second looks, dodge reach,
    // shield range and chance, dodge range
    {1, 8, 0, 0.5, 4.0, 0.25, 3, 0, 30, 15, 0.5, 0},   // beginner
    {2, 4, 0, 0.65, 3.0, 0.5, 2, 1, 50, 25, 0.7, 10},  // cadet
    {3, 2, 0, 0.85, 2.0, 1.0, 2, 3, 80, 35, 1.0, 20},  // officer
    {3, 1, 2, 1.0, 1.2, 1.5, 1, 5, 120, 45, 1.0, 30},  // veteran
};

SeenShot last_shot_seen(const Game& g) {
  const ShotSighting& seen = g.last_shot;
  const ShipState& shooter = g.s.ship(seen.side);
  const ShipState& target = g.s.ship(other_side(seen.side));
  SeenShot shot;
  shot.side = seen.side;
  shot.from = {shooter.x, shooter.y};
  shot.target = {target.x, target.y};
  shot.angulo = shooter.angulo;
  shot.end = seen.end;
  shot.rebounded = seen.rebounded;
  shot.at = {seen.x, seen.y};
  return shot;
}

void Engagement::forget() {
  shots_.clear();
  shields_.clear();
}

void Engagement::saw(const SeenShot& shot) {
  // A battle between two who never hit would grow this without end; the oldest lessons go.
  if (shots_.size() >= 512) shots_.erase(shots_.begin(), shots_.begin() + 256);
  shots_.push_back(shot);
}

void Engagement::shielded(Side side, ShotPoint at) {
  if (shields_.size() >= 64) shields_.clear();
  shields_.emplace_back(side, at);
}

namespace {

ShotPoint place_of(const ShipState& ship) {
  return {ship.x, ship.y};
}

bool same_place(ShotPoint a, ShotPoint b) {
  return a.x == b.x && a.y == b.y;
}

float distance(ShotPoint a, ShotPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

std::vector<SeenShot> Engagement::from_here(const BattleState& s, Side side) const {
  std::vector<SeenShot> here;
  const ShotPoint from = place_of(s.ship(side));
  const ShotPoint target = place_of(s.ship(other_side(side)));
  for (const SeenShot& shot : shots_)
    if (shot.side == side && same_place(shot.from, from) && same_place(shot.target, target))
      here.push_back(shot);
  return here;
}

std::vector<ShotPoint> Engagement::places_left(const BattleState& s, Side side) const {
  std::vector<ShotPoint> places;
  const ShotPoint from = place_of(s.ship(side));
  const ShotPoint target = place_of(s.ship(other_side(side)));
  for (const SeenShot& shot : shots_)
    if (shot.side == side && !same_place(shot.from, from) && same_place(shot.target, target))
      places.push_back(shot.from);
  return places;
}

bool Engagement::shielded_here(const BattleState& s, Side side) const {
  const ShotPoint at = place_of(s.ship(side));
  return std::any_of(shields_.begin(), shields_.end(), [&](const auto& shield) {
    return shield.first == side && same_place(shield.second, at);
  });
}

namespace {

// The ship's picture on the screen: its middle and how far it reaches above and below it.
struct Picture {
  ShotPoint centre;
  float above = 0, below = 0;
};

Picture picture_of(const Game& g, Side side) {
  const ShipState& ship = g.s.ship(side);
  constexpr int kReach = 40;
  float sx = 0, sy = 0, top = ship.y, bottom = ship.y;
  int n = 0;
  for (int dy = -kReach; dy <= kReach; ++dy) {
    for (int dx = -kReach; dx <= kReach; ++dx) {
      const float x = ship.x + static_cast<float>(dx), y = ship.y + static_cast<float>(dy);
      if (g.p.screen.pixel_at(x, y) != ship.colour) continue;
      sx += x;
      sy += y;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      ++n;
    }
  }
  if (n == 0) return {place_of(ship)};
  const ShotPoint centre{sx / static_cast<float>(n), sy / static_cast<float>(n)};
  return {centre, centre.y - top, bottom - centre.y};
}

}  // namespace

ShotPoint picture_centre(const Game& g, Side side) {
  return picture_of(g, side).centre;
}

namespace {

constexpr float kYMin = 70;
constexpr float kAnguloLimit = 90;
constexpr float kPi = 3.14159265f;
// The edges a shot bounces off, as a person sees them: mirrors at y 20.5 and 350.5.
constexpr float kTopFold = 41, kBottomFold = 701;
constexpr float kTopEdge = 20.5f, kBottomEdge = 350.5f;

constexpr int kShotsToPlayBetter = 12;
constexpr int kLooksPerTurn = 1500;
// Fuel a dodge leaves in the tank, for the moves that open a line later.
constexpr int kFuelKept = 50;

// The grid of places it looks at when it moves, in pixels.
constexpr int kStride = 6;
// How near a place it fired from and left a move may not go, in pixels either way.
constexpr float kNearLeftPlace = 2;

// Misses that make one who has missed for long look more closely and try the bounces too.
constexpr int kShotsToSeeMore = 10;

// Where each ship may be steered sideways, by side.
struct SideRange {
  float x_min, x_max;
};
constexpr SideRange kSideRanges[] = {{52, 150}, {500, 590}};

// The officer's picture of one turn: the battle as it stands, a copy to move its own ship in
// when it asks where its gun would point, and what the level sees.
struct View {
  View(const Game& game, Side s, int level)
      : g(game),
        side(s),
        skill(kSkills[level - 1]),
        // One who has missed for long looks more closely.
        look_step(std::max(
            skill.look_step / static_cast<float>(1 + game.s.ship(s).tiros / kShotsToSeeMore),
            1.0f)),
        margin(skill.margin),
        trial(game.s) {}
  const Game& g;
  Side side;
  const PersonSkill& skill;
  float look_step;
  int margin;  // the skill's, or none when it settles for a narrower way
  BattleState trial;
  // Where on the enemy's picture it may aim: the middle first, then near its top and bottom.
  std::vector<float> aim_offsets{0};
  // A person thinks only so long before a turn: the looks along lines it has left.
  int looks_left = kLooksPerTurn;
};

// Where the gun's nose is at a place and angle: the picture shows it.
ShotPoint nose(View& v, ShotPoint from, float angulo) {
  ShipState& me = v.trial.ship(v.side);
  me.x = from.x;
  me.y = from.y;
  me.angulo = angulo;
  const ShotState shot = aim_shot(v.trial, v.side);
  return {shot.start_x, shot.start_y};
}

// The angle whose line from the nose passes through the point: the nose itself moves with the
// angle, so a few rounds settle it.
float angle_to(View& v, ShotPoint from, ShotPoint point) {
  float a = 0;
  for (int round = 0; round < 4; ++round) {
    const ShotPoint n = nose(v, from, a);
    const float dx = std::max(std::fabs(point.x - n.x), 1.0f);
    a = std::clamp(std::atan2(point.y - n.y, dx) * 180 / kPi, -kAnguloLimit, kAnguloLimit);
  }
  return a;
}

// A point as the line seen through a mirror shows it.
ShotPoint mirrored(ShotPoint p, Line line) {
  switch (line) {
    case Line::straight:
      return p;
    case Line::over_top:
      return {p.x, kTopFold - p.y};
    case Line::under_bottom:
      return {p.x, kBottomFold - p.y};
  }
  return p;
}

// Where a shot's end lies on the unfolded line it flew: a bounced shot's end, mirrored back by
// the edge it went to.
ShotPoint unfolded_end(const SeenShot& shot) {
  if (!shot.rebounded) return shot.at;
  return mirrored(shot.at, shot.angulo < 0 ? Line::over_top : Line::under_bottom);
}

// Walks the line from the nose at this angle towards the target's column, `step` columns at a
// time, folding it once at the top or the bottom edge: visit(p) with the pixel there (the
// middle row, then `margin` rows either side) says whether to go on. False when the line leaves
// the arena on the way, which a second bounce would take it out of.
template <typename Visit>
bool walk_line(View& v, ShotPoint from, float angulo, ShotPoint target, float step, int margin,
               Visit visit) {
  --v.looks_left;
  const ShotPoint n = nose(v, from, angulo);
  const float dir = v.side == Side::left ? 1.0f : -1.0f;
  const float slope = std::tan(angulo * kPi / 180);
  const float span = std::fabs(target.x - n.x);
  for (float t = step; t <= span; t += step) {
    float y = n.y + slope * t;
    if (y < kTopEdge) y = kTopFold - y;
    if (y > kBottomEdge) y = kBottomFold - y;
    if (y < kTopEdge || y > kBottomEdge) return false;
    for (int row = 0; row <= 2 * margin; ++row) {
      const float dy = static_cast<float>(row % 2 == 0 ? row / 2 : -(row + 1) / 2);
      if (!visit(v.g.p.screen.pixel_at(n.x + dir * t, y + dy), row == 0)) return true;
    }
  }
  return true;
}

enum class Sight { clear, blocked, crystal };

// A look along the line at the level's pace, with its margin either side.
Sight look_along(View& v, ShotPoint from, float angulo, ShotPoint target) {
  const int enemy = enemy_colour(v.side);
  Sight sight = Sight::clear;
  const bool inside =
      walk_line(v, from, angulo, target, v.look_step, v.margin, [&](int p, bool middle) {
        if (p == enemy && middle) return false;
        if (is_stop_colour(p)) sight = Sight::blocked;
        if (p == kCrystalColour) sight = Sight::crystal;
        return sight == Sight::clear;
      });
  return inside ? sight : Sight::blocked;
}

// How many columns of scenery the line crosses on its way to the target's column: what a way
// carved through it costs. A crystal on the way rules the line out.
float scenery_across(View& v, ShotPoint from, float angulo, ShotPoint target) {
  constexpr float kNever = 1e9f;
  const int enemy = enemy_colour(v.side);
  float across = 0;
  const bool inside = walk_line(v, from, angulo, target, 1, 0, [&](int p, bool) {
    if (p == kCrystalColour) across = kNever;
    if (is_stop_colour(p)) across += 1;
    return p != enemy && across < kNever;
  });
  return inside ? across : kNever;
}

// The lines the level sees.
std::vector<Line> lines_seen(const View& v, ShotPoint target) {
  const int seen = std::min(v.skill.lines + v.g.s.ship(v.side).tiros / kShotsToSeeMore, 3);
  if (seen <= 1) return {Line::straight};
  const Line nearer = target.y < (kTopEdge + kBottomEdge) / 2 ? Line::over_top : Line::under_bottom;
  if (seen == 2) return {Line::straight, nearer};
  const Line farther = nearer == Line::over_top ? Line::under_bottom : Line::over_top;
  return {Line::straight, nearer, farther};
}

// What the shots along one line from here have shown.
struct LineRecord {
  std::vector<const SeenShot*> shots;
  int stopped_short = 0;
  bool crystal = false;
};

bool stopped_short(View& v, const SeenShot& shot, ShotPoint target) {
  if (shot.end != ShotSighting::End::stop && shot.end != ShotSighting::End::crystal) return false;
  const ShotPoint n = nose(v, shot.from, shot.angulo);
  return std::fabs(shot.at.x - n.x) < std::fabs(target.x - n.x) - 40;
}

// A place to fire from within the paid steps, nearest first, from which one of the lines seen
// looks clear on the screen; failing that, the place whose line crosses the least scenery.
struct Place {
  bool clear = false;
  bool any = false;
  float across = 0;  // the scenery its line crosses, when it is not clear
  ShotPoint at{0, 0};
  Line line = Line::straight;
  float aim_dy = 0;
};
// The places it looks at: a coarse grid sideways and up or down at once, or, when that shows
// nothing, every height where it stands (a clear way may be a few pixels wide).
struct Grid {
  int x_stride;  // 0: no sideways move
  int y_stride;
};
constexpr Grid kCoarseGrid{kStride, kStride};
constexpr Grid kEveryHeight{0, 1};

// A place it fired from and left, and the few pixels around it: going back there would only
// start the same lessons again, so a move never goes there.
bool left_before(const std::vector<ShotPoint>& left, ShotPoint at) {
  return std::any_of(left.begin(), left.end(), [&](ShotPoint p) {
    return std::fabs(p.x - at.x) <= kNearLeftPlace && std::fabs(p.y - at.y) <= kNearLeftPlace;
  });
}

Place clear_place(View& v, ShotPoint from, ShotPoint target, int reach, float at_least,
                  const std::vector<ShotPoint>& left, Grid grid = kCoarseGrid,
                  bool measure = true) {
  const SideRange& range = kSideRanges[side_index(v.side)];
  const std::vector<Line> lines = lines_seen(v, target);
  // Every place of the grid within reach, the cheapest first.
  std::vector<std::pair<int, ShotPoint>> places;
  const int columns = grid.x_stride > 0 ? reach / grid.x_stride : 0;
  for (int i = -columns; i <= columns; ++i) {
    for (int j = -reach / grid.y_stride; j <= reach / grid.y_stride; ++j) {
      const int dx = i * grid.x_stride, dy = j * grid.y_stride;
      const int cost = std::abs(dx) + std::abs(dy);
      const ShotPoint at{from.x + static_cast<float>(dx), from.y + static_cast<float>(dy)};
      if (cost > reach || (dx == 0 && dy == 0)) continue;
      // The left ship starts a battle left of where it may be steered: it may still stay there.
      const bool x_allowed = dx == 0 || (at.x >= range.x_min && at.x <= range.x_max);
      if (!x_allowed || at.y < kYMin || at.y > v.g.s.y_max) continue;
      if (distance(at, from) < at_least || left_before(left, at)) continue;
      places.emplace_back(cost, at);
    }
  }
  std::stable_sort(places.begin(), places.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Place thinnest;
  for (const auto& [cost, at] : places) {
    if (v.looks_left <= 0) break;
    for (float dy : v.aim_offsets) {
      for (Line line : lines) {
        const ShotPoint aim = mirrored({target.x, target.y + dy}, line);
        const float angle = angle_to(v, at, aim);
        const Sight sight = look_along(v, at, angle, aim);
        if (sight == Sight::clear) return {true, true, 0, at, line, dy};
        if (sight != Sight::blocked || !measure) continue;
        const float across = scenery_across(v, at, angle, aim);
        if (!thinnest.any || across < thinnest.across)
          thinnest = {false, true, across, at, line, dy};
      }
    }
  }
  return thinnest;
}

}  // namespace

float miss_distance(const Game& g, const SeenShot& shot, ShotPoint target) {
  if (shot.end == ShotSighting::End::enemy) return 0;
  View v(g, shot.side, kBeginner);
  const ShotPoint n = nose(v, shot.from, shot.angulo);
  const ShotPoint end = unfolded_end(shot);
  const float reach = std::fabs(end.x - n.x);
  const float span = std::fabs(target.x - n.x);
  if (reach < span - 20 || reach < 1) return distance(shot.at, target);
  float y = n.y + (end.y - n.y) * span / reach;
  if (y < kTopEdge) y = kTopFold - y;
  if (y > kBottomEdge) y = kBottomFold - y;
  return std::fabs(y - target.y);
}

FiringPlan plan_person_turn(const Game& g, Side side, int level, const Engagement& memory,
                            OfficerRandom& rng) {
  // One who has missed for long plays as the level above would.
  const int learnt = level + g.s.ship(side).tiros / kShotsToPlayBetter;
  View v(g, side, std::clamp(learnt, kBeginner, kVeteran));
  const PersonSkill& skill = v.skill;
  const ShipState& me = g.s.ship(side);
  const ShotPoint here = place_of(me);
  const Picture enemy = picture_of(g, other_side(side));
  const ShotPoint target = enemy.centre;
  const int budget = fuel_budget(me);
  const std::vector<SeenShot> own = memory.from_here(g.s, side);
  const std::vector<ShotPoint> left = memory.places_left(g.s, side);
  const std::vector<Line> lines = lines_seen(v, target);

  std::array<LineRecord, 3> records;
  for (const SeenShot& shot : own) {
    LineRecord& r = records[static_cast<std::size_t>(shot.line)];
    r.shots.push_back(&shot);
    if (stopped_short(v, shot, target)) ++r.stopped_short;
    if (shot.end == ShotSighting::End::crystal) r.crystal = true;
  }
  const auto worn_out = [&](Line line) {
    const LineRecord& r = records[static_cast<std::size_t>(line)];
    return r.crystal || r.stopped_short >= skill.patience;
  };
  const auto looks_clear = [&](Line line, float dy) {
    const ShotPoint aim = mirrored({target.x, target.y + dy}, line);
    return look_along(v, here, angle_to(v, here, aim), aim) == Sight::clear;
  };

  FiringPlan plan;
  plan.x = here.x;
  plan.y = here.y;
  bool chosen = false;
  // The line it has been correcting along, while it keeps getting through.
  if (!own.empty() && !worn_out(own.back().line)) {
    plan.line = own.back().line;
    plan.aim_dy = own.back().aim_dy;
    chosen = true;
  }
  // Else a line it has not given up that looks clear from here.
  for (Line line : lines) {
    if (chosen) break;
    if (!worn_out(line) && records[static_cast<std::size_t>(line)].shots.empty() &&
        looks_clear(line, 0)) {
      plan.line = line;
      chosen = true;
    }
  }
  // Else the nearest place with a line that looks clear; failing that, a narrower way than it
  // likes, aimed at any part of the enemy's picture.
  Place place;
  if (!chosen) {
    place = clear_place(v, here, target, budget, 0, left);
    if (!place.clear) {
      v.margin = 0;
      v.aim_offsets = {0, 3 - enemy.above, enemy.below - 3};
      Place narrower = clear_place(v, here, target, budget, 0, left, kEveryHeight, false);
      if (!narrower.clear)
        narrower = clear_place(v, here, target, budget, 0, left, kCoarseGrid, false);
      if (narrower.clear) place = narrower;
      v.margin = skill.margin;
      v.aim_offsets = {0};
    }
  }
  if (!chosen && place.clear) {
    plan.x = place.at.x;
    plan.y = place.at.y;
    plan.line = place.line;
    plan.aim_dy = place.aim_dy;
    chosen = true;
  }
  // Else the line that crosses the least scenery, here or at the place where it is thinnest,
  // whose craters open the way.
  if (!chosen) {
    float best = 1e9f;
    for (Line line : lines) {
      const ShotPoint aim = mirrored(target, line);
      const float across = scenery_across(v, here, angle_to(v, here, aim), aim);
      if (across < best) {
        best = across;
        plan.line = line;
      }
    }
    if (place.any && place.across + kStride * 2 < best) {
      plan.x = place.at.x;
      plan.y = place.at.y;
      plan.line = place.line;
      plan.aim_dy = place.aim_dy;
    }
  }

  // The angle: the model's, turned by what the last shots along the line showed.
  const ShotPoint from{plan.x, plan.y};
  const ShotPoint aim_point = mirrored({target.x, target.y + plan.aim_dy}, plan.line);
  const float model = angle_to(v, from, aim_point);
  double aim = model;
  std::vector<const SeenShot*> along;
  if (same_place(from, here)) along = records[static_cast<std::size_t>(plan.line)].shots;
  if (!along.empty()) {
    const SeenShot& last = *along.back();
    const ShotPoint end = unfolded_end(last);
    const float seen = angle_to(v, from, end);
    if (distance(end, nose(v, from, last.angulo)) > 30) {
      // The secant of the last two shots, when they differ enough to tell the rate.
      double rate = 1;
      if (along.size() >= 2) {
        const SeenShot& before = *along[along.size() - 2];
        const float seen_before = angle_to(v, from, unfolded_end(before));
        if (std::fabs(seen - seen_before) > 0.3f && last.angulo != before.angulo)
          rate = std::clamp((last.angulo - before.angulo) / (seen - seen_before), 0.25f, 4.0f);
      }
      aim = last.angulo + skill.gain * rate * (model - seen);
      // A miss that is plain to see turns the gun by at least a degree.
      if (std::round(aim) == last.angulo && distance(end, aim_point) > 12)
        aim = last.angulo + (model > seen ? 1 : -1);
    }
  }
  const double spread =
      skill.first_spread / (1 + skill.narrowing * static_cast<double>(along.size()));
  const auto aimed = [&] {
    return std::clamp(static_cast<float>(std::round(aim + rng.roughly_normal(spread))),
                      -kAnguloLimit, kAnguloLimit);
  };
  float angle = aimed();
  for (int look = 0; look < skill.second_looks; ++look) {
    if (look_along(v, from, angle, aim_point) == Sight::clear) break;
    angle = aimed();
  }
  // Never into a crystal it can see: turn a little away, nearest first.
  if (look_along(v, from, angle, aim_point) == Sight::crystal) {
    for (int k = 1; k <= 8; ++k) {
      bool turned = false;
      for (int sign : {-1, 1}) {
        const float a =
            std::clamp(angle + static_cast<float>(sign * k), -kAnguloLimit, kAnguloLimit);
        if (look_along(v, from, a, aim_point) != Sight::crystal) {
          angle = a;
          turned = true;
          break;
        }
      }
      if (turned) break;
    }
  }
  plan.angulo = angle;

  // Defence: the enemy's last shots from where it stands, at the ship where it stands now.
  if (same_place(from, here)) {
    const std::vector<SeenShot> theirs = memory.from_here(g.s, other_side(side));
    if (!theirs.empty()) {
      const ShotPoint mine = picture_centre(g, side);
      const float last = miss_distance(g, theirs.back(), mine);
      const bool closing =
          theirs.size() < 2 || last <= miss_distance(g, theirs[theirs.size() - 2], mine) + 5;
      const bool on_my_shield = theirs.back().end == ShotSighting::End::stop &&
                                memory.shielded_here(g.s, side) &&
                                distance(theirs.back().at, mine) < g.s.shot_offset + 12;
      if (last < skill.shield_range && closing && !on_my_shield) {
        if (me.escudo > 0 && rng.unit() < skill.shield_chance) {
          plan.shield = true;
        } else if (last < skill.dodge_range) {
          const Place away =
              clear_place(v, here, target, std::min(skill.dodge_reach, budget - kFuelKept), 12,
                          left, kCoarseGrid, false);
          if (away.clear) {
            plan.x = away.at.x;
            plan.y = away.at.y;
            plan.line = away.line;
            const ShotPoint moved_aim = mirrored(target, away.line);
            plan.angulo =
                std::clamp(static_cast<float>(std::round(angle_to(v, away.at, moved_aim) +
                                                         rng.roughly_normal(skill.first_spread))),
                           -kAnguloLimit, kAnguloLimit);
          }
        }
      }
    }
  }
  return plan;
}

}  // namespace vx
