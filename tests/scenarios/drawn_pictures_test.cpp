// The scenes built around a fixed picture: the web, the drifting starship and the launch site.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "battle/shot.h"
#include "scenarios/scenario.h"
#include "scenarios/scene_helpers.h"
#include "support/whole_game.h"

namespace vx::test {
namespace {

using SetUp = void (*)(Game&);

struct DrawnScene {
  Scenario scenario;
  SetUp set_up;
  const char* name;
  int column;
  float impact_radius;
  float y_max;
  float highest_start;  // the largest starting y
  std::vector<int> figure_colours;
};

const DrawnScene kTeia = {
    Scenario::teia_meravina, set_up_teia_meravina, "TEIA MERAVINA", 34, 6, 310, 309, {14}};
const DrawnScene kNave = {
    Scenario::nave_a_deriva, set_up_nave_a_deriva, "NAVE `A DERIVA", 34, 5, 310, 309, {8, 6}};
const DrawnScene kMissao = {
    Scenario::missao_terra, set_up_missao_terra, "MISSAO TERRA", 33, 6, 290, 289,
    {3, 4, 5, 13, 14, 6, 8}};
const DrawnScene kAllScenes[] = {kTeia, kNave, kMissao};

std::string scene_label(const ::testing::TestParamInfo<DrawnScene>& info) {
  return std::string(scene_info(number(info.param.scenario)).name.substr(0, 4)) +
         std::to_string(number(info.param.scenario));
}

// The launch site's tower colour for each draw 1..5.
constexpr std::array<int, 5> kTowerColoursByDraw = {3, 4, 5, 13, 14};

// The tower's left edge: the one column whose pixels from y 240 to 318 are all one tower
// colour (the yellow stars are 7 pixels tall, the rocket is brown and grey).
std::optional<int> find_tower(const TestGame& t) {
  for (int x = 200; x <= 449; ++x) {
    const int c = t.pixel(x, 240);
    if (std::ranges::find(kTowerColoursByDraw, c) == kTowerColoursByDraw.end()) continue;
    bool column = true;
    for (int y = 240; y <= 318 && column; ++y) column = t.pixel(x, y) == c || near_crystal(t, x, y);
    if (column) return x;
  }
  return std::nullopt;
}

// ---- What every one of these scenes leaves, over many clocks --------------------------------

class DrawnSceneProperties : public ::testing::TestWithParam<DrawnScene> {};

TEST_P(DrawnSceneProperties, FillsStayInsideTheirOutlinesAndNoShipColourIsLeft) {
  const DrawnScene& scene = GetParam();
  for (int n = 0; n < 40; ++n) {
    auto t = scene_alone(scene, nth_clock(n));
    ScreenOnFailure keep(*t);
    std::map<int, int> arena_colours;
    for (int y = 18; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const int c = t->pixel(x, y);
        ASSERT_NE(c, 9) << x << "," << y;
        ASSERT_NE(c, 15) << x << "," << y;
        // The launch site's ground runs on into the bottom bar, which the next turn start
        // paints grey again. Its top rows carry the name, the tower's foot and maybe a crystal.
        const bool ground =
            scene.scenario == Scenario::missao_terra && x >= 15 && x <= 626 && y >= 336 && y <= 360;
        const bool frame = x < 10 || x > 631 || (y >= 350 && y < 370);
        if (ground) {
          ASSERT_EQ(c, 8) << "the ground at " << x << "," << y;
        } else if (frame && y < 370) {
          ASSERT_EQ(c, 7) << "the frame at " << x << "," << y;
        } else if (y >= 370) {
          ASSERT_EQ(c, 0) << "the panel's place at " << x << "," << y;
        } else if (c != 0) {
          ++arena_colours[c];
        }
      }
    }
    // A leaking fill floods the arena; the largest picture, the starship's hull, covers about a
    // seventh of it.
    constexpr int kArena = 622 * 332;
    for (auto [colour, count] : arena_colours) EXPECT_LT(count, kArena / 4) << "colour " << colour;
    if (HasFailure()) break;
  }
}

TEST_P(DrawnSceneProperties, LimitsHeightsAndName) {
  const DrawnScene& scene = GetParam();
  std::set<float> heights;
  for (int n = 0; n < 20; ++n) {
    auto t = scene_alone(scene, nth_clock(n));
    EXPECT_EQ(t->g.s.impact_radius, scene.impact_radius);
    EXPECT_EQ(t->g.s.y_max, scene.y_max);
    for (Side side : {Side::left, Side::right}) {
      const float y = t->g.s.ship(side).y;
      EXPECT_TRUE(y >= 70 && y <= scene.highest_start && y == std::floor(y)) << y;
      heights.insert(y);
    }
    EXPECT_EQ(t->text_at(21, scene.column, static_cast<int>(std::string_view(scene.name).size())),
              scene.name);
  }
  EXPECT_GT(heights.size(), 20u) << "the heights follow the clock";
}

INSTANTIATE_TEST_SUITE_P(Scenes, DrawnSceneProperties, ::testing::ValuesIn(kAllScenes),
                         scene_label);

// The web and the starship draw the ships' heights straight after their reseed; the launch site
// draws them after its stars and dust (which reseed and take 600 draws), then the tower's colour,
// its place and the moon's height.
TEST(DrawnScenes, HeightsAndTowerComeFromTheirPlaceInTheOrderOfDraws) {
  for (int n = 0; n < 10; ++n) {
    for (const DrawnScene& scene : kAllScenes) {
      const bool launch_site = scene.scenario == Scenario::missao_terra;
      auto t = scene_alone(scene, nth_clock(n));
      Random replay;
      replay.reseed(t->p.clock.seconds_since_midnight());
      if (launch_site)
        for (int i = 0; i < 600; ++i) replay.random_unit();
      const float range = launch_site ? 220 : 240;
      EXPECT_EQ(t->g.s.ship(Side::left).y, replay.draw(range, 70)) << scene.name;
      EXPECT_EQ(t->g.s.ship(Side::right).y, replay.draw(range, 70)) << scene.name;
      if (!launch_site) continue;
      const int tower_colour = kTowerColoursByDraw[static_cast<std::size_t>(replay.draw(5, 1)) - 1];
      const int bx = static_cast<int>(replay.draw(250, 200));
      EXPECT_EQ(find_tower(*t), bx);
      EXPECT_EQ(t->pixel(bx, 240), tower_colour);
    }
  }
}

TEST(DrawnScenes, FiguresStopShotsAndOnlyCloudsAndSaucerRimsLetThemPass) {
  for (const DrawnScene& scene : kAllScenes)
    for (int c : scene.figure_colours) EXPECT_TRUE(is_stop_colour(c)) << scene.name << " " << c;
  EXPECT_FALSE(is_stop_colour(7));   // the clouds, the saucer's light-grey rims, the name
  EXPECT_FALSE(is_stop_colour(10));  // the launch site's star dust
}

// ---- The web --------------------------------------------------------------------------------

// Seven strands run down to the right from (x, 50) and seven up to the right from (x, 330).
// The black strokes beside the spinners cut the first 50 pixels of the strand from (80, 50) and
// the last 41 of the one from (280, 50); the spinners' notches cross their strands once each.
TEST(Web, FourteenYellowStrandsBrokenBesideTheSpinners) {
  for (int n = 0; n < 10; ++n) {
    auto t = scene_alone(kTeia, nth_clock(n));
    ScreenOnFailure keep(*t);
    for (int x0 = 30; x0 <= 330; x0 += 50) {
      for (int k = 0; k <= 280; ++k) {
        for (int dir : {+1, -1}) {
          const int x = x0 + k;
          const int y = dir > 0 ? 50 + k : 330 - k;
          if (near_crystal(*t, x, y) || in_name_cells(number(kTeia.scenario), x, y)) continue;
          const bool cut = dir > 0 && ((x0 == 80 && k < 50) || (x0 == 280 && k >= 240));
          const bool notch = dir > 0 && ((x0 == 80 && k == 74) || (x0 == 280 && k == 224));
          const int c = t->pixel(x, y);
          if (cut) {
            ASSERT_EQ(c, 0) << "strand from " << x0 << " at " << x << "," << y;
          } else if (!notch) {
            ASSERT_EQ(c, 14) << "strand from " << x0 << " at " << x << "," << y;
          }
        }
      }
    }
    // Nothing else in the scene is yellow: the lattice spans x 30..610, y 50..330.
    for (int y = 18; y < 350; ++y)
      for (int x = 10; x < 632; ++x)
        if (t->pixel(x, y) == 14) {
          ASSERT_TRUE(x >= 30 && x <= 610 && y >= 50 && y <= 330) << x << "," << y;
        }
  }
}

// The blue kite is drawn first and covered wholly by the yellow one, notch and all.
TEST(Web, BothSpinnersAreYellowKites) {
  struct Inside {
    int x, y;
  };
  const Inside kInside[] = {{140, 108}, {145, 115}, {150, 120}, {490, 258}, {495, 265}, {505, 278}};
  for (int n = 0; n < 10; ++n) {
    auto t = scene_alone(kTeia, nth_clock(n));
    ScreenOnFailure keep(*t);
    for (Inside p : kInside)
      if (!near_crystal(*t, p.x, p.y)) {
        EXPECT_EQ(t->pixel(p.x, p.y), 14) << p.x << "," << p.y;
      }
    // The spinner at (480, 250) starts from a light-red pixel that its outline covers.
    EXPECT_NE(t->pixel(480, 250), kCrystalColour);
    for (int y = 95; y <= 145; ++y)
      for (int x = 125; x <= 170; ++x)
        if (t->pixel(x, y) == 1) {
          // Only the blue twinkle stars of the backdrop may show here, outside the kite.
          EXPECT_FALSE(t->pixel(x - 1, y) == 14 && t->pixel(x + 1, y) == 14) << x << "," << y;
        }
  }
}

// ---- The drifting starship ------------------------------------------------------------------

TEST(DriftingShip, GreyHullBrownInnerOutlineAndSaucer) {
  struct Expected {
    int x, y, colour;
    const char* what;
  };
  const Expected kPoints[] = {
      {375, 162, 8, "the hub"},
      {375, 157, 7, "the hub's light-grey rim"},
      {375, 147, 7, "the disc's light-grey rim"},
      {370, 162, 7, "the hub's light-grey rim"},
      {365, 162, 6, "the brown disc"},
      {385, 162, 6, "the brown disc"},
      {360, 162, 7, "the disc's light-grey rim"},
      {340, 162, 8, "the grey saucer"},
      {310, 162, 6, "the brown ring"},
      {440, 162, 6, "the brown ring"},
      {449, 162, 6, "the inner outline's rim"},
      {455, 162, 8, "inside the hull's rim"},
      {462, 162, 0, "outside the hull"},
      {200, 150, 8, "the upper nacelle"},
      {280, 200, 8, "the body"},
      // With i carried in single precision the sixth rim stroke turns by -2, not -3: the
      // inner outline runs along y 87 here, not one pixel lower.
      {365, 87, 6, "the inner rim after i = 132"},
      {365, 88, 8, "the inner rim after i = 132"},
  };
  for (int n = 0; n < 10; ++n) {
    auto t = scene_alone(kNave, nth_clock(n));
    ScreenOnFailure keep(*t);
    for (const Expected& e : kPoints)
      if (!near_crystal(*t, e.x, e.y)) {
        EXPECT_EQ(t->pixel(e.x, e.y), e.colour) << e.what;
      }
  }
}

// ---- The mission on Earth -------------------------------------------------------------------

TEST(MissionEarth, GroundTowerRocketMoonAndClouds) {
  std::set<int> tower_colours;
  std::set<int> tower_places;
  for (int n = 0; n < 20; ++n) {
    auto t = scene_alone(kMissao, nth_clock(n));
    ScreenOnFailure keep(*t);
    const std::optional<int> found = find_tower(*t);
    ASSERT_TRUE(found);
    const int bx = *found;
    tower_places.insert(bx);
    const int c = t->pixel(bx, 240);
    tower_colours.insert(c);
    // -1 where a crystal or a cloud (the only light grey above the ground) covers the picture.
    auto at = [&](int x, int y) {
      return near_crystal(*t, x, y) || t->pixel(x, y) == 7 ? -1 : t->pixel(x, y);
    };
    auto expect = [&](int x, int y, int colour, const char* what) {
      const int p = at(x, y);
      if (p >= 0) {
        EXPECT_EQ(p, colour) << what << " at " << x << "," << y << " (bx " << bx << ")";
      }
    };
    // The tower: 20 wide from y 80 to 330, a cross in each 20-pixel cell down to 320, none in
    // the short cell at its foot.
    expect(bx + 20, 240, c, "the tower's right edge");
    expect(bx + 10, 80, c, "the tower's top");
    expect(bx + 10, 310, c, "the last cross");
    for (int x = bx + 1; x < bx + 20; ++x) expect(x, 325, 0, "the foot without a cross");
    // The rocket beside it.
    expect(bx + 28, 100, 6, "the access arm's top");
    expect(bx + 28, 110, 0, "inside the access arm");
    expect(bx + 50, 50, 6, "the nose cone");
    expect(bx + 50, 95, 8, "the grey top stage");
    expect(bx + 50, 112, 0, "the gap under the top stage");
    expect(bx + 50, 150, 6, "the brown middle stage");
    expect(bx + 50, 220, 8, "the grey lower stage");
    expect(bx + 34, 300, 6, "the base's left leg");
    expect(bx + 50, 300, 6, "the base");
    // The ground, across the whole arena.
    expect(15, 340, 8, "the ground");
    expect(626, 340, 8, "the ground");
    // The crescent's body lies 15 pixels left of its outer arc's centre, x = bx - 95.
    int yellow = 0;
    for (int y = 75; y <= 150; ++y)
      for (int x = bx - 105; x <= bx - 80; ++x) yellow += t->pixel(x, y) == 14;
    EXPECT_GT(yellow, 150) << "the moon";
    // Five to nine clouds, about 90 pixels wide each.
    int grey = 0;
    for (int y = 50; y < 250; ++y)
      for (int x = 10; x < 632; ++x) grey += t->pixel(x, y) == 7;
    EXPECT_GT(grey, 5 * 800) << "the clouds";
  }
  EXPECT_GE(tower_colours.size(), 4u);
  EXPECT_GE(tower_places.size(), 10u);
}

// A shot flies through a cloud and stops on the tower behind it.
TEST(MissionEarth, ShotPassesACloudAndStopsOnTheTower) {
  for (int n = 0; n < 30; ++n) {
    auto t = game_in_scenario(number(Scenario::missao_terra), n);
    const std::optional<int> found = find_tower(*t);
    ASSERT_TRUE(found);
    const int bx = *found;
    // A row the left ship can fly in where nothing but cloud and dust lies before the tower.
    std::optional<int> row;
    for (int y = 90; y <= 240 && !row; ++y) {
      if (!is_stop_colour(t->pixel(bx, y))) continue;
      int cloud = 0;
      bool open = true;
      for (int x = 80; x < bx && open; ++x) {
        const int p = t->pixel(x, y);
        open = p == 0 || p == 7 || p == 10;
        cloud += p == 7;
      }
      if (open && cloud >= 10) row = y;
    }
    if (!row) continue;

    ScreenOnFailure keep(*t);
    // Moved there by hand: the shot starts from the ship's state, not from its picture.
    t->g.s.ship(Side::left).y = static_cast<float>(*row);
    std::vector<int> before;
    for (int x = 0; x < kScreenWidth; ++x) before.push_back(t->pixel(x, *row));
    keys(t->host, {"idle:1"});
    EXPECT_TRUE(run_until_script_ends([&] { return fire_shot(t->g, Side::left); }));
    EXPECT_EQ(t->g.s.ship(Side::left).tiros, 1);

    int cloud_crossed = 0;
    for (int x = 80; x < bx - 8; ++x) cloud_crossed += before[x] == 7 && t->pixel(x, *row) != 7;
    EXPECT_GT(cloud_crossed, 5) << "the shot's erased trail runs through the cloud";
    bool burst = false;
    for (int x = bx - 3; x <= bx + 3; ++x) burst |= t->pixel(x, *row) != before[x];
    EXPECT_TRUE(burst) << "the shot bursts on the tower";
    for (int x = bx + 10; x < 632; ++x)
      ASSERT_EQ(t->pixel(x, *row), before[x]) << "nothing changes beyond the tower, x " << x;
    return;
  }
  FAIL() << "no clock gave a cloud in front of the tower";
}

// ---- In a real battle -----------------------------------------------------------------------

class DrawnSceneInBattle : public ::testing::TestWithParam<DrawnScene> {};

TEST_P(DrawnSceneInBattle, ShowsItsNameLimitsHeightsAndCrystals) {
  const DrawnScene& scene = GetParam();
  auto t = game_in_scenario(number(scene.scenario));
  ScreenOnFailure keep(*t);
  EXPECT_EQ(t->text_at(21, scene.column, static_cast<int>(std::string_view(scene.name).size())),
            scene.name);
  EXPECT_EQ(t->g.s.impact_radius, scene.impact_radius);
  EXPECT_EQ(t->g.s.y_max, scene.y_max);
  for (Side side : {Side::left, Side::right}) {
    const float y = t->g.s.ship(side).y;
    EXPECT_TRUE(y >= 70 && y <= scene.highest_start) << y;
  }
  EXPECT_EQ(crystal_count(*t), 8);
  // No scenery in the ships' colours: only the ships themselves show them.
  for (int y = 18; y < 350; ++y) {
    for (int x = 10; x < 632; ++x) {
      const int c = t->pixel(x, y);
      if (c != 9 && c != 15) continue;
      const bool by_a_ship = std::ranges::any_of(std::array{Side::left, Side::right}, [&](Side s) {
        return std::fabs(x - t->g.s.ship(s).x) <= 40 && std::fabs(y - t->g.s.ship(s).y) <= 40;
      });
      ASSERT_TRUE(by_a_ship) << "colour " << c << " at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, DrawnSceneInBattle, ::testing::ValuesIn(kAllScenes), scene_label);

}  // namespace
}  // namespace vx::test
