#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "scenarios/scenario.h"
#include "scenarios/scenery.h"
#include "scene_helpers.h"
#include "support/whole_game.h"

namespace vx {
namespace {

using namespace test;

// The game's screen against a reference drawn by hand, pixel by pixel.
bool same_pixels(const Screen& a, const Screen& b) {
  return a.pixels() == b.pixels();
}

// A seed whose first draw floor(r × a + b) gives `wanted`.
float seed_for_first_draw(float a, float b, float wanted) {
  for (int v = 0;; ++v) {
    Random r;
    r.reseed(static_cast<float>(v));
    if (r.draw(a, b) == wanted) return static_cast<float>(v);
  }
}

// The pixels of the screen in a box, one string per row: '#' for `ink`, 'o' for black and '.'
// for anything else.
std::vector<std::string> picture(const TestGame& t, int x1, int y1, int x2, int y2, int ink) {
  std::vector<std::string> rows;
  for (int y = y1; y <= y2; ++y) {
    std::string row;
    for (int x = x1; x <= x2; ++x) {
      const int c = t.pixel(x, y);
      row.push_back(c == ink ? '#' : c == 0 ? 'o' : '.');
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(SharedScenery, MoonGetsOneShadingArcPerTwoAndAHalfPixelsOfRadius) {
  struct Case {
    int radius;
    std::vector<int> shifts;
  };
  const Case cases[] = {
      {5, {1}},        {7, {1}},           {8, {1, 3}},
      {11, {1, 3}},    {12, {1, 3, 5}},  // 12 / 2.4 is exactly 5 in single precision
      {16, {1, 3, 5}}, {17, {1, 3, 5, 7}}, {19, {1, 3, 5, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("radius " + std::to_string(c.radius));
    TestGame t;
    const float seed = seed_for_first_draw(15, 5, static_cast<float>(c.radius));
    t.p.random.reseed(seed);
    Random replay = t.p.random;
    draw_moons(t.g, 1, 6);

    const float radius = replay.draw(15, 5);
    const float x = replay.draw(580, 30);
    const float y = replay.draw(270, 50);
    Screen expected;
    expected.draw_ellipse(x, y, radius, 6);
    expected.flood_fill(x, y, 6, 6);
    for (int j : c.shifts) expected.draw_ellipse(x - j, y, radius, 0, 5.0f, 1.3f);
    EXPECT_TRUE(same_pixels(t.p.screen, expected));
    EXPECT_EQ(t.pixel(static_cast<int>(x), static_cast<int>(y)), 6) << "the disc is filled";
    EXPECT_EQ(t.pixel(static_cast<int>(x + radius), static_cast<int>(y)), 6) << "the rim";
    EXPECT_EQ(t.pixel(static_cast<int>(x + radius) - 1, static_cast<int>(y)), 0)
        << "the crescent just inside the rim";
  }
}

TEST(SharedScenery, RingedPlanetIsADiscWithAGreyRingAndThreeShadingArcs) {
  TestGame t;
  t.p.random.reseed(7);
  Random replay = t.p.random;
  draw_ringed_planets(t.g, 1, 4);
  const float x = replay.draw(560, 40);
  const float y = replay.draw(270, 50);
  Screen expected;
  expected.draw_ellipse(x, y, 12, 4);
  expected.flood_fill(x, y, 4, 4);
  expected.draw_ellipse(x, y, 24, 8, 2.1f, 1.05f, 0.2f);
  for (int j : {1, 3, 5}) expected.draw_ellipse(x - j, y, 12, 0, 5.0f, 1.3f);
  EXPECT_TRUE(same_pixels(t.p.screen, expected));
  const int cx = static_cast<int>(x);
  const int cy = static_cast<int>(y);
  EXPECT_EQ(t.pixel(cx, cy), 4);
  EXPECT_EQ(t.pixel(cx - 24, cy), 8) << "the ring's left end";
  EXPECT_EQ(t.pixel(cx + 24, cy), 8) << "the ring's right end";
}

TEST(SharedScenery, StarDustIsAPointFourTimesInFiveAndACircleOfRadiusOneOtherwise) {
  TestGame t(11 * 3600.0);
  Random replay;
  replay.reseed(t.p.clock.seconds_since_midnight());
  t.p.random.reseed(12345);  // the dust must not depend on what was drawn before
  draw_star_dust(t.g, 7);

  Screen expected;
  int circles = 0;
  for (int i = 0; i < 200; ++i) {
    const float size = replay.draw(5, 1);
    const float x = replay.draw(600, 20);
    const float y = replay.draw(310, 35);
    if (size == 1) {
      ++circles;
      expected.draw_ellipse(x, y, 1, 7);
    } else {
      expected.plot(x, y, 7);
    }
  }
  EXPECT_GT(circles, 0);
  EXPECT_LT(circles, 200);
  EXPECT_TRUE(same_pixels(t.p.screen, expected));
}

TEST(SharedScenery, TwinkleStarIsAnEightPointedStarOfSevenPixels) {
  TestGame t(13 * 3600.0);
  Random replay;
  replay.reseed(t.p.clock.seconds_since_midnight());
  draw_twinkle_stars(t.g, 1, 14);
  const int x = static_cast<int>(replay.draw(590, 20));
  const int y = static_cast<int>(replay.draw(290, 90));
  const std::vector<std::string> star = {
      "ooo#ooo",  //
      "o#o#o#o",  //
      "oo###oo",  //
      "#######",  //
      "oo###oo",  //
      "o#o#o#o",  //
      "ooo#ooo",  //
  };
  EXPECT_EQ(picture(t, x + 5, y - 53, x + 11, y - 47, 14), star);
  int lit = 0;
  for (int py = 0; py < kScreenHeight; ++py)
    for (int px = 0; px < kScreenWidth; ++px) lit += t.pixel(px, py) != 0;
  EXPECT_EQ(lit, 21) << "nothing is drawn outside the star";
}

// Over many clocks, 25 stars keep to the band their centres are drawn from, widened by the
// star's three pixels each way.
TEST(SharedScenery, TwinkleStarsStayInTheirBand) {
  for (int i = 0; i < 40; ++i) {
    TestGame t(9 * 3600.0 + i * 97.3);
    draw_twinkle_stars(t.g, 25, 3);
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        if (t.pixel(x, y) == 0) continue;
        ASSERT_EQ(t.pixel(x, y), 3);
        ASSERT_TRUE(x >= 25 && x <= 620 && y >= 37 && y <= 332) << x << "," << y;
      }
  }
}

// Eight crystals whose 13 × 9 boxes keep apart from each other, from a seed searched for it.
struct CrystalSeed {
  float seed;
  std::array<std::array<int, 2>, 8> places;
};
CrystalSeed seed_for_separate_crystals() {
  for (int v = 0;; ++v) {
    Random r;
    r.reseed(static_cast<float>(v));
    CrystalSeed found{static_cast<float>(v), {}};
    for (auto& p : found.places) {
      p[0] = static_cast<int>(r.draw(520, 60));
      p[1] = static_cast<int>(r.draw(280, 50));
    }
    bool apart = true;
    for (std::size_t a = 0; a < 8; ++a)
      for (std::size_t b = a + 1; b < 8; ++b)
        if (std::abs(found.places[a][0] - found.places[b][0]) < 15 &&
            std::abs(found.places[a][1] - found.places[b][1]) < 11)
          apart = false;
    if (apart) return found;
  }
}

TEST(SharedScenery, LithiumCrystalIsAFacetedHexagonWithALightRedEdgeAndABlackRim) {
  TestGame t;
  t.p.screen.fill_box(0, 0, 639, 479, 2);  // scenery under the crystals, to show the black rim
  const CrystalSeed crystals = seed_for_separate_crystals();
  t.p.random.reseed(crystals.seed);
  t.p.screen.set_text_colour(7);
  draw_lithium_crystals(t.g);
  const std::vector<std::string> crystal = {
      "....ooooo....",  //
      "...o#####o...",  //
      "..o##.####o..",  //
      ".o#.##.#.##o.",  //
      "o###########o",  //
      ".o#.#.##.##o.",  //
      "..o###.###o..",  //
      "...o#####o...",  //
      "....ooooo....",  //
  };
  for (const auto& [x, y] : crystals.places) {
    SCOPED_TRACE("crystal at " + std::to_string(x) + "," + std::to_string(y));
    EXPECT_EQ(picture(t, x - 1, y - 4, x + 11, y + 4, 12), crystal);
  }
  int light_red = 0;
  for (const std::string& line : crystal)
    light_red -= 8 * static_cast<int>(std::count(line.begin(), line.end(), '#'));
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      EXPECT_TRUE(t.pixel(x, y) == 0 || t.pixel(x, y) == 2 || t.pixel(x, y) == 12);
      light_red += t.pixel(x, y) == 12;
    }
  EXPECT_EQ(light_red, 0) << "light red only in the crystals' pictures";
}

struct SceneRow {
  int scenario;
  const char* name;
  int column;
  float impact_radius;
  float y_max;
  float lowest_start;  // the largest starting y a ship can be given
};
constexpr SceneRow kSceneRows[] = {
    {1, "BATALHA NO ESPAÇO", 32, 5, 310, 309}, {2, "TEIA MERAVINA", 34, 6, 310, 309},
    {3, "NAVE `A DERIVA", 34, 5, 310, 309},    {4, "ASTEROIDES", 35, 5, 310, 309},
    {5, "SATELITES", 35, 5, 310, 309},         {6, "CONGESTIONAMENTO ESPACIAL", 30, 5, 310, 309},
    {7, "O. V. N. I.", 35, 5, 310, 309},       {8, "TEMPESTADE MAGNETICA", 30, 6, 310, 309},
    {9, "ESTRELA RADIANTE", 33, 6, 310, 309},  {10, "MISSAO TERRA", 33, 6, 290, 289},
    {11, "METEOROS", 36, 6, 310, 309},         {12, "ONDAS DE ENERGIA", 33, 6, 310, 309},
};

class EveryScene : public ::testing::TestWithParam<SceneRow> {};

TEST_P(EveryScene, ShowsItsNameAndSetsItsLimitsAndStartingHeights) {
  const SceneRow& row = GetParam();
  const std::unique_ptr<TestGame> t = game_in_scenario(row.scenario);
  ScreenOnFailure keep(*t);
  ASSERT_EQ(t->g.s.scenario, row.scenario);
  EXPECT_EQ(scene_info(row.scenario).name, row.name);

  const int length = utf8_length(row.name);
  EXPECT_EQ(t->text_at(21, row.column, length), row.name);
  EXPECT_EQ(t->text_at(21, 1, row.column - 1), std::string(row.column - 1, ' '));
  EXPECT_EQ(t->text_at(21, row.column + length, 80), std::string(81 - row.column - length, ' '));
  const std::set<int> ink = glyph_colours(*t, 21, row.column);
  EXPECT_TRUE(ink.count(7) == 1 && ink.size() <= 2 && (ink.size() == 1 || ink.count(12)))
      << "light grey, or light grey under a crystal";

  EXPECT_EQ(t->g.s.impact_radius, row.impact_radius);
  EXPECT_EQ(t->g.s.y_max, row.y_max);
  for (Side side : {Side::left, Side::right}) {
    const float y = t->g.s.ship(side).y;
    EXPECT_GE(y, 70);
    EXPECT_LE(y, row.lowest_start);
    EXPECT_EQ(y, std::floor(y));
  }
  EXPECT_EQ(t->g.s.ship(Side::left).x, 50);
  EXPECT_EQ(t->g.s.ship(Side::right).x, 580);
}

// The middle row of a crystal is a run of exactly eleven light-red pixels between two black
// ones; no other scenery is light red, so each such run is one crystal.
int crystal_cores(const TestGame& t) {
  int cores = 0;
  for (int y = 18; y < 350; ++y) {
    int run = 0;
    for (int x = 10; x < 632; ++x) {
      if (t.pixel(x, y) == 12) {
        ++run;
        continue;
      }
      if (run == 11 && t.pixel(x, y) == 0 && t.pixel(x - 12, y) == 0) ++cores;
      run = 0;
    }
  }
  return cores;
}

// Crystals may overlap each other, a ship or the name, so of a few battles in the scene at
// least one shows all eight whole, and none shows more.
TEST_P(EveryScene, ScattersEightLithiumCrystals) {
  const SceneRow& row = GetParam();
  int best = 0;
  for (int nth = 0; nth < 3; ++nth) {
    const std::unique_ptr<TestGame> t = game_in_scenario(row.scenario, nth);
    const int cores = crystal_cores(*t);
    EXPECT_LE(cores, 8);
    EXPECT_GT(cores, 0);
    best = std::max(best, cores);
  }
  EXPECT_EQ(best, 8);
}

// The open battle and the web draw their crystals before their name, whose cells cut them;
// every other scene draws a crystal that falls on row 21 over the name.
TEST_P(EveryScene, CrystalsUnderTheNameOnlyInTheOpenBattleAndTheWeb) {
  const SceneRow& row = GetParam();
  const struct {
    Scenario scenario;
    void (*set_up)(Game&);
  } scene{static_cast<Scenario>(row.scenario), set_up_scenario};
  const bool name_cuts =
      scene.scenario == Scenario::batalha_no_espaco || scene.scenario == Scenario::teia_meravina;
  bool crystal_on_name = false;
  for (int n = 0; n < 150 && !crystal_on_name; ++n) {
    auto t = scene_alone(scene, nth_clock(n));
    for (int y = 320; y < 336; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        crystal_on_name |= in_name_cells(row.scenario, x, y) && t->pixel(x, y) == kCrystalColour;
  }
  EXPECT_EQ(crystal_on_name, !name_cuts) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Scenes, EveryScene, ::testing::ValuesIn(kSceneRows),
                         [](const auto& info) { return std::to_string(info.param.scenario); });

// The backdrop calls of the twelve scenes: twinkle stars, star dust, then moons ('m') or ringed
// planets ('r').
struct Backdrop {
  int stars, star_colour, dust_colour;
  char first;
  int first_count, first_colour;
  char second;
  int second_count, second_colour;
};
constexpr Backdrop kBackdrops[] = {
    {25, 11, 7, 'm', 5, 1, 'r', 5, 6},  {25, 1, 7, 'm', 5, 8, 'm', 5, 6},
    {25, 14, 7, 'm', 5, 1, 'r', 5, 5},  {20, 14, 11, 'm', 7, 1, '-', 0, 0},
    {20, 14, 7, 'r', 4, 1, 'r', 7, 4},  {20, 3, 7, 'm', 4, 2, 'm', 4, 4},
    {20, 14, 7, 'm', 4, 5, 'r', 4, 1},  {20, 14, 10, 'r', 4, 4, 'm', 4, 6},
    {20, 14, 10, 'r', 4, 1, 'm', 4, 5}, {20, 14, 10, '-', 0, 0, '-', 0, 0},
    {20, 14, 11, 'r', 4, 1, 'm', 4, 8}, {20, 14, 11, 'r', 4, 1, 'm', 4, 8},
};

void draw_figures(Game& g, char kind, int count, int colour) {
  if (kind == 'm') draw_moons(g, count, colour);
  if (kind == 'r') draw_ringed_planets(g, count, colour);
}

// A fill that escaped its outline would spread through the arena into the frame and beyond;
// over many clocks and every scene's backdrop, everything outside the arena stays as the arena
// left it, most of the arena stays black, and no ship colour appears.
TEST(SharedScenery, FillsStayInsideTheirOutlines) {
  for (int i = 0; i < 240; ++i) {
    const Backdrop& b = kBackdrops[i % 12];
    TestGame t(10 * 3600.0 + i * 61.7);
    show_help_line(t.g);  // its grey underline closes the arena's top corners
    draw_arena(t.g);
    const Framebuffer arena = t.p.screen.pixels();
    ASSERT_EQ(t.pixel(320, 200), 0);
    t.p.random.reseed(t.p.clock.seconds_since_midnight());
    draw_twinkle_stars(t.g, b.stars, b.star_colour);
    draw_star_dust(t.g, b.dust_colour);
    draw_figures(t.g, b.first, b.first_count, b.first_colour);
    draw_figures(t.g, b.second, b.second_count, b.second_colour);
    draw_lithium_crystals(t.g);

    int black = 0;
    bool outside_kept = true;
    bool no_ship_colour = true;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth + x;
        const bool inside = x >= 10 && x <= 631 && y >= 18 && y <= 349 && arena[at] != 7;
        const int c = t.pixel(x, y);
        if (!inside && c != arena[at]) outside_kept = false;
        if (inside) black += c == 0;
        if (c == 9 || c == 15) no_ship_colour = false;
      }
    ScreenOnFailure keep(t, "fill_leak_" + std::to_string(i));
    ASSERT_TRUE(outside_kept) << "clock " << i;
    ASSERT_TRUE(no_ship_colour) << "clock " << i;
    ASSERT_GT(black, 622 * 332 / 2) << "clock " << i;
  }
}

}  // namespace
}  // namespace vx
