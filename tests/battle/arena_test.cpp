/*
 * Plays scripted keys from the title to the first battle, then checks the state and the pixels
 * that the start of a battle leaves behind. The second test checks that Enter presses left over
 * from typing the names do not reach the first turn.
 */
#include <gtest/gtest.h>

#include "scenarios/scenario.h"
#include "support/battle_helpers.h"
#include "support/whole_game.h"

namespace vx {
namespace {

using namespace test;

TEST(Arena, BattleStartsWithFrameCornersAndShips) {
  TestGame t;
  keys_to_first_key_loop(t.host);
  t.run();
  EXPECT_EQ(t.g.waiting_in, Reading::key_loop);
  const BattleState& s = t.g.s;
  // The scale may be any of four values, so what depends on it is checked against the scale in
  // use: 0.9 gives a shot offset of 9.9.
  EXPECT_TRUE(s.ship_scale == 0.8f || s.ship_scale == 0.9f || s.ship_scale == 1.0f ||
              s.ship_scale == 1.1f)
      << s.ship_scale;
  EXPECT_EQ(s.shot_offset, s.ship_scale + 9);
  EXPECT_EQ(s.impact_radius, scene_info(s.scenario).impact_radius);
  EXPECT_FLOAT_EQ(s.fuel_gauge_scale, 62.0f / 150);
  EXPECT_GE(s.scenario, 1);
  EXPECT_LE(s.scenario, 12);
  struct Probe {
    int x, y, colour;
    const char* what;
  } probes[] = {
      {4, 200, 7, "left bar"},
      {636, 200, 7, "right bar"},
      {320, 360, 7, "bottom bar"},
      {11, 19, 7, "top left corner"},
      {630, 19, 7, "top right corner"},
      {11, 349, 7, "bottom left corner"},
      {630, 349, 7, "bottom right corner"},
      {320, 17, 7, "line under the help line"},
  };
  for (const Probe& p : probes) EXPECT_EQ(t.pixel(p.x, p.y), p.colour) << p.what;
  EXPECT_EQ(t.pixel(50, static_cast<int>(s.ship(Side::left).y)), 15) << "left saucer";
}

TEST(Arena, LeftoverEnterPressesAreSwallowed) {
  TestGame t;
  // The five extra Enters follow the second name. One that got through would fire a shot and pass
  // the turn; instead the "." moves the left ship from 50 to 51.
  keys(t.host, {"Space", "\"A\"", "Enter", "\"B\"", "Enter", "Enter*5", "idle:2", "\".\""});
  t.run();
  EXPECT_EQ(t.g.s.ship(Side::left).x, 51);
}

}  // namespace
}  // namespace vx
