#include <gtest/gtest.h>

#include "battle/events.h"
#include "battle/shot.h"
#include "support/duel.h"
#include "support/whole_game.h"

namespace vx {
namespace {

using namespace test;

void turn_ship(Duel& d, Side side, float angulo) {
  erase_ship(d.t.g, side);
  d.t.g.s.ship(side).angulo = angulo;
  draw_ship(d.t.g, side);
}

// The pitches rise (or fall) first and then only the other way: exactly one turning point.
int turning_points(const std::vector<int>& pitches) {
  int turns = 0, direction = 0;
  for (std::size_t i = 1; i < pitches.size(); ++i) {
    const int step = (pitches[i] > pitches[i - 1]) - (pitches[i] < pitches[i - 1]);
    if (step == 0) continue;
    if (direction != 0 && step != direction) ++turns;
    direction = step;
  }
  return turns;
}

// A level shot of each side that meets nothing: the last column it paints and the first one it
// does not are marked with grey, which a shot passes through and paints.
TEST(Shot, LevelShotsThatMissPassTheTurnAndLeaveNoTrail) {
  struct Case {
    Side side;
    int row;  // Side 2's shot drifts down by tan(3.14) per step: one row by the far side
    int last_column, beyond;
    int first_pitch, last_pitch;
  } cases[] = {
      {Side::left, 150, 629, 630, 1050, 1050},
      {Side::right, 153, 11, 10, 1052, 1053},
  };
  for (const Case& c : cases) {
    Duel d(c.side == Side::left ? 150 : 300, c.side == Side::left ? 300 : 150);
    ScreenOnFailure keep(d.t);
    d.t.p.screen.plot(static_cast<float>(c.last_column), static_cast<float>(c.row), 7);
    d.t.p.screen.plot(static_cast<float>(c.beyond), static_cast<float>(c.row), 7);
    EXPECT_EQ(d.play(c.side, {"Enter", "idle:1"}), Phase::turn_start);

    const ShipState& ship = d.t.g.s.ship(c.side);
    EXPECT_EQ(d.t.g.s.turn, turn_of(other_side(c.side)));
    EXPECT_EQ(ship.tiros, 1);
    EXPECT_EQ(ship.tiros_total, 1);
    EXPECT_EQ(d.t.pixel(c.last_column, c.row), 0) << "painted, then erased";
    EXPECT_EQ(d.t.pixel(c.beyond, c.row), 7) << "the step that left is never painted";
    EXPECT_EQ(d.count(10, kArena) + d.count(11, kArena), 0) << "trail erased";
    EXPECT_EQ(d.t.g.trail_colour, 0);
    const std::vector<int> pitches = d.step_pitches();
    ASSERT_GT(pitches.size(), 500u);
    EXPECT_EQ(pitches.front(), c.first_pitch);
    EXPECT_EQ(pitches.back(), c.last_pitch);
    // The tab of the panel shows the shot counted.
    const int column = c.side == Side::left ? 25 : 65;
    EXPECT_EQ(d.t.text_at(26, column, 9), "tiros= 1 ");
  }
}

TEST(Shot, AnObstacleStopsTheShotInABurst) {
  struct Case {
    Side side;
    int cx, cy;  // the crater's centre: the pixel that stopped the shot
    int crater_colour;
    std::vector<int> crater_pitches;
  } cases[] = {
      {Side::left, 300, 150, 11, {450, 400, 350, 300, 250}},
      {Side::right, 305, 152, 10, {450, 350, 250}},
  };
  for (const Case& c : cases) {
    Duel d;
    ScreenOnFailure keep(d.t);
    d.t.p.screen.fill_box(300, 130, 305, 170, 5);
    EXPECT_EQ(d.play(c.side, {"Enter", "idle:1"}), Phase::turn_start);
    EXPECT_EQ(d.t.g.s.turn, turn_of(other_side(c.side)));

    const Box around{c.cx - 20, c.cy - 20, c.cx + 20, c.cy + 20};
    const Box crater = d.extent(c.crater_colour, around);
    EXPECT_EQ((crater.x1 + crater.x2) / 2, c.cx);
    EXPECT_EQ((crater.y1 + crater.y2) / 2, c.cy);
    EXPECT_EQ(d.count(c.crater_colour, kArena), d.count(c.crater_colour, around))
        << "no trail left outside the crater";
    EXPECT_GT(d.count(5, {300, 130, 305, 170}), 100) << "the obstacle stays";

    std::vector<int> burst;
    for (const ScheduledSound& s : d.tones())
      if (s.units != 1) burst.push_back(s.hz * 100 + s.units);
    std::vector<int> expected;
    for (int r = 1; r <= 5; ++r) expected.push_back((100 * r + 250) * 100 + 20);
    for (int hz : c.crater_pitches) expected.push_back(hz * 100 + 15);
    EXPECT_EQ(burst, expected) << "ring tones of 0.9 ticks, crater tones of 0.7";
  }
}

TEST(Shot, SideTwosCraterReachesPastAWiderBurst) {
  Duel d;
  d.t.g.s.impact_radius = 6;
  d.t.p.screen.fill_box(300, 130, 305, 170, 5);
  d.play(Side::right, {"Enter", "idle:1"});
  std::vector<int> crater;
  for (const ScheduledSound& s : d.tones())
    if (s.units == 15) crater.push_back(s.hz);
  EXPECT_EQ(crater, (std::vector<int>{450, 350, 250, 150})) << "r = 1, 3, 5, 7";
}

TEST(Shot, ShieldsStopShotsOfBothSides) {
  {
    Duel d;
    ScreenOnFailure keep(d.t, "enemy_shield");
    keys(d.t.host, {"idle:1"});
    ASSERT_TRUE(run_until_script_ends([&] { raise_shield(d.t.g, Side::right); }));
    EXPECT_EQ(d.play(Side::left, {"Enter", "idle:1"}), Phase::turn_start);
    EXPECT_EQ(d.t.g.s.ship(Side::left).posto, 1) << "no hit";
    EXPECT_EQ(d.t.g.s.ship(Side::right).y, 150);
    EXPECT_GT(d.count(11, {550, 135, 575, 165}), 10) << "crater on the arcs";
  }
  {
    // The arcs stay where they were raised; the ship moves on and shoots into its own.
    Duel d;
    ScreenOnFailure keep(d.t, "own_shield");
    EXPECT_EQ(d.play(Side::right, {"\"E\"", "idle:1", "\".\"*3", "Enter", "idle:1"}),
              Phase::turn_start);
    EXPECT_EQ(d.t.g.s.ship(Side::right).escudo, 2);
    EXPECT_EQ(d.t.g.s.ship(Side::right).x, 583);
    EXPECT_EQ(d.t.g.s.ship(Side::right).posto, 1) << "no hit";
    EXPECT_EQ(d.t.g.s.ship(Side::left).y, 150);
    EXPECT_GT(d.count(10, {550, 135, 575, 170}), 10) << "crater on the arcs";
    EXPECT_LT(d.step_pitches().size(), 5u);
  }
}

TEST(Shot, ReboundsOnceOffTheTopOrTheBottom) {
  struct Case {
    Side side;
    float angulo;
    float left_y, right_y;  // the other ship out of the way
    bool up_first;
    int last_pitch_min, last_pitch_max;  // where the rebound leg ends
  } cases[] = {
      {Side::left, -30, 150, 300, true, 1100, 1130},  // the far side
      {Side::right, 30, 70, 150, false, 1110, 1125},  // the far side
      {Side::left, -60, 150, 300, true, 1248, 1250},  // the bottom, no second rebound
      {Side::right, 60, 70, 150, false, 920, 923},    // the top, no second rebound
  };
  for (const Case& c : cases) {
    Duel d(c.left_y, c.right_y);
    ScreenOnFailure keep(d.t);
    turn_ship(d, c.side, c.angulo);
    EXPECT_EQ(d.play(c.side, {"Enter", "idle:1"}), Phase::turn_start);
    const std::string what =
        "side " + std::to_string(int(c.side)) + " at " + std::to_string(int(c.angulo));
    EXPECT_EQ(d.t.g.s.turn, turn_of(other_side(c.side))) << what;
    EXPECT_EQ(d.t.g.s.ship(c.side).last_shot_angle, std::abs(c.angulo)) << what;
    EXPECT_EQ(d.count(10, kArena) + d.count(11, kArena), 0) << what;

    const std::vector<int> pitches = d.step_pitches();
    ASSERT_GT(pitches.size(), 100u) << what;
    EXPECT_EQ(turning_points(pitches), 1) << what;
    const auto [low, high] = std::minmax_element(pitches.begin(), pitches.end());
    if (c.up_first) {
      EXPECT_GE(*low, 920) << what << ": turned at the top";
    } else {
      EXPECT_LE(*high, 1250) << what << ": turned at the bottom";
    }
    EXPECT_GE(pitches.back(), c.last_pitch_min) << what;
    EXPECT_LE(pitches.back(), c.last_pitch_max) << what;
  }
}

// tan(±1.57) is about ±1256: the first step is far off the screen, which is only an off-screen
// colour; the rebound leg ends within two steps.
TEST(Shot, StraightUpOrDownEndsAtOnce) {
  for (Side side : {Side::left, Side::right}) {
    for (float angulo : {90.0f, -90.0f}) {
      Duel d(150, 150);
      turn_ship(d, side, angulo);
      EXPECT_EQ(d.play(side, {"Enter", "idle:1"}), Phase::turn_start);
      EXPECT_LE(d.step_pitches().size(), 1u) << int(side) << " " << angulo;
      EXPECT_EQ(d.t.g.s.turn, turn_of(other_side(side)));
      EXPECT_EQ(d.count(10, kArena) + d.count(11, kArena), 0);
    }
  }
}

// The explosion is centred on the rebound leg's hit centre, not on the pixel that was tested:
// what stays of its rings is symmetric about that centre.
TEST(Shot, AReboundHitExplodesAtTheHitCentre) {
  struct Case {
    Side side;
    float angulo;
    float left_y, right_y;
    int line_x;    // a full-height line in the enemy's colour, met on the rebound leg
    int centre_x;  // three columns back for Side 1; for Side 2 two on, as its formula says
  } cases[] = {
      {Side::left, -30, 150, 300, 400, 397},
      {Side::right, 30, 70, 150, 160, 158},
  };
  for (const Case& c : cases) {
    Duel d(c.left_y, c.right_y);
    ScreenOnFailure keep(d.t);
    turn_ship(d, c.side, c.angulo);
    const int enemy = enemy_colour(c.side);
    d.t.p.screen.draw_line(static_cast<float>(c.line_x), 18, static_cast<float>(c.line_x), 349,
                           enemy);
    EXPECT_EQ(d.play(c.side, {"Enter", "idle:1", "idle:1", "Space"}), Phase::battle_start);
    EXPECT_EQ(d.t.g.s.ship(c.side).posto, 3) << "scored";
    const Box rings = d.extent(enemy, {c.line_x - 80, 18, c.line_x + 80, 349});
    EXPECT_EQ((rings.x1 + rings.x2) / 2, c.centre_x) << int(c.side);
    EXPECT_GT(rings.x2 - rings.x1, 100) << "the rings are there";
  }
}

TEST(Shot, AHitKeepsItsTrailAndTheFirstShotStartsWithABlackTrail) {
  Duel d;
  ScreenOnFailure keep(d.t);
  // Passing pixels met before the first background pixel take the trail colour the game
  // started with.
  d.t.p.screen.plot(69, 150, 7);
  d.t.p.screen.plot(70, 150, 7);
  EXPECT_EQ(d.play(Side::left, {"Enter", "idle:1", "idle:1", "Space"}), Phase::battle_start);
  EXPECT_EQ(d.t.pixel(69, 150), 0);
  EXPECT_EQ(d.t.pixel(70, 150), 0);
  EXPECT_EQ(d.t.pixel(71, 150), 11);
  EXPECT_EQ(d.t.pixel(400, 150), 11);
  EXPECT_EQ(d.t.g.trail_colour, 11) << "carried into the next shot";
}

TEST(Shot, TheHitShipFallsSpinningToTheBottom) {
  Duel d(150, 151);
  EXPECT_EQ(d.play(Side::left, {"Enter", "idle:1", "idle:1", "Space"}), Phase::battle_start);
  const ShipState& fallen = d.t.g.s.ship(Side::right);
  EXPECT_EQ(fallen.y, 337);
  for (const ShipState& ship : d.t.g.s.ships) {
    EXPECT_EQ(ship.angulo, 0);
    EXPECT_EQ(ship.last_shot_angle, 0);
  }
  // A tone at every height that is a multiple of 15 on the way down: 165 … 330.
  std::vector<int> fall;
  for (const ScheduledSound& s : d.tones())
    if (s.units == 20 && s.hz >= 1100 + 151) fall.push_back(s.hz);
  std::vector<int> expected;
  for (int v = 165; v <= 337; v += 30) expected.push_back(v + 1100);
  EXPECT_EQ(fall, expected) << "odd heights from 151: only the odd multiples of 15";
}

}  // namespace
}  // namespace vx
