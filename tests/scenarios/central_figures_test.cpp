// The scenes with one computed figure in the middle: the planet, the magnetic storm, the radiant
// star, the energy waves and the meteors.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "battle/battle.h"
#include "battle/shot.h"
#include "platform/random.h"
#include "scenarios/scenario.h"
#include "scenarios/scene_helpers.h"
#include "support/whole_game.h"

namespace vx::test {
namespace {

using SetUp = void (*)(Game&);

struct CentralScene {
  Scenario scenario;
  SetUp set_up;
  const char* name;
  int column;
  float impact_radius;
  std::array<int, 5> figure_colours;
};

const CentralScene kBatalha = {Scenario::batalha_no_espaco,
                               set_up_batalha_no_espaco,
                               "BATALHA NO ESPAÇO",
                               32,
                               5,
                               {1, 3, 5, 6, 8}};
const CentralScene kTempestade = {Scenario::tempestade_magnetica,
                                  set_up_tempestade_magnetica,
                                  "TEMPESTADE MAGNETICA",
                                  30,
                                  6,
                                  {1, 4, 5, 3, 14}};
const CentralScene kEstrela = {
    Scenario::estrela_radiante, set_up_estrela_radiante, "ESTRELA RADIANTE", 33, 6,
    {3, 4, 5, 13, 14}};
const CentralScene kMeteoros = {Scenario::meteoros, set_up_meteoros, "METEOROS", 36, 6,
                                {3, 4, 5, 13, 14}};
const CentralScene kOndas = {Scenario::ondas_de_energia,
                             set_up_ondas_de_energia,
                             "ONDAS DE ENERGIA",
                             33,
                             6,
                             {3, 4, 5, 13, 6}};
const CentralScene kAllScenes[] = {kBatalha, kTempestade, kEstrela, kMeteoros, kOndas};

bool is_figure_colour(const CentralScene& scene, int colour) {
  return std::ranges::find(scene.figure_colours, colour) != scene.figure_colours.end();
}

int name_length(const CentralScene& scene) {
  return utf8_length(scene.name);
}

// The first arena pixel of the colour outside the box, if any; the frame's rounded corners and,
// when given, the scene name's cells are left out.
std::optional<std::pair<int, int>> stray_pixel(const TestGame& t, int colour, Box box,
                                               const CentralScene* name_of = nullptr) {
  for (int y = 18; y < 350; ++y) {
    for (int x = 10; x < 632; ++x) {
      const bool corner = (x < 20 || x > 621) && (y < 28 || y > 339);
      if (t.pixel(x, y) != colour || corner ||
          (name_of && in_name_cells(number(name_of->scenario), x, y)))
        continue;
      if (x < box.x1 || x > box.x2 || y < box.y1 || y > box.y2) return std::pair{x, y};
    }
  }
  return std::nullopt;
}

// ---- What every one of these scenes leaves, over many clocks --------------------------------

class CentralSceneProperties : public ::testing::TestWithParam<CentralScene> {};

TEST_P(CentralSceneProperties, StayInTheArenaAndLeaveNoShipColour) {
  const CentralScene& scene = GetParam();
  for (int n = 0; n < 40; ++n) {
    Framebuffer before;
    auto t = scene_alone(scene, nth_clock(n), &before);
    ScreenOnFailure keep(*t);
    std::array<int, 16> arena_colours{};
    std::optional<std::pair<int, int>> changed_outside;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const int c = t->pixel(x, y);
        const bool arena = x >= 10 && x <= 631 && y >= 18 && y < 350;
        if (arena) {
          ++arena_colours[static_cast<std::size_t>(c)];
        } else if (c != before[static_cast<std::size_t>(y) * kScreenWidth + x] &&
                   !changed_outside) {
          changed_outside = std::pair{x, y};
        }
      }
    }
    EXPECT_EQ(changed_outside, std::nullopt) << "clock " << n;
    EXPECT_EQ(arena_colours[9], 0) << "clock " << n;
    EXPECT_EQ(arena_colours[15], 0) << "clock " << n;
    // A leaking fill floods the arena; the largest figure, the planet, covers about a seventh.
    constexpr int kArena = 622 * 332;
    for (int c = 1; c < 16; ++c) EXPECT_LT(arena_colours[c], kArena / 4) << "colour " << c;
    if (HasFailure()) break;
  }
}

TEST_P(CentralSceneProperties, LimitsHeightsAndName) {
  const CentralScene& scene = GetParam();
  for (int n = 0; n < 10; ++n) {
    auto t = scene_alone(scene, nth_clock(n));
    EXPECT_EQ(t->g.s.impact_radius, scene.impact_radius);
    EXPECT_EQ(t->g.s.y_max, 310);
    for (Side side : {Side::left, Side::right}) {
      const float y = t->g.s.ship(side).y;
      EXPECT_TRUE(y >= 70 && y <= 309 && y == std::floor(y)) << y;
    }
    EXPECT_EQ(t->text_at(21, scene.column, name_length(scene)), scene.name);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, CentralSceneProperties, ::testing::ValuesIn(kAllScenes),
                         [](const auto& info) {
                           return std::string(
                                      scene_info(number(info.param.scenario)).name.substr(0, 4)) +
                                  std::to_string(number(info.param.scenario));
                         });

// ---- What each figure shows of its colour ---------------------------------------------------

// The planet's left edge, which the shadow never reaches.
std::optional<int> planet_colour(const TestGame& t) {
  if (near_crystal(t, 220, 180)) return std::nullopt;
  return t.pixel(220, 180);
}

// The colours between the two grey arcs of each ring where they cross the middle row. The
// innermost ring, a few pixels across, is too small for its three arcs to keep apart.
std::set<int> storm_ring_colours(const TestGame& t) {
  std::set<int> colours;
  for (int i = 3; i <= 35; i += 2) {
    for (int side : {1, -1}) {
      const int x = 320 + side * 5 * i;
      if (!near_crystal(t, x, 180) && t.pixel(x - 1, 180) == 7 && t.pixel(x + 1, 180) == 7)
        colours.insert(t.pixel(x, 180));
    }
  }
  return colours;
}

// The last ray (a = 360) is coloured and ends the drawing at the middle.
std::optional<int> ray_colour(const TestGame& t) {
  if (near_crystal(t, 320, 180)) return std::nullopt;
  return t.pixel(320, 180);
}

// The colours where the nine waves cross the middle row, at 320 ± round(2.2 i).
std::set<int> wave_colours(const TestGame& t) {
  std::set<int> colours;
  for (int i = 1; i <= 121; i += 15) {
    const int reach = static_cast<int>(std::lround(i * 2.2));
    for (int x : {320 + reach, 320 - reach}) {
      if (!near_crystal(t, x, 180)) colours.insert(t.pixel(x, 180));
    }
  }
  return colours;
}

// The meteors cover thousands of pixels, the yellow twinkle stars a few hundred: the meteors'
// colour is the figure colour seen most, with its count.
std::pair<int, int> meteor_colour(const TestGame& t) {
  std::array<int, 16> count{};
  for (int y = 18; y < 350; ++y)
    for (int x = 10; x < 632; ++x) ++count[static_cast<std::size_t>(t.pixel(x, y))];
  std::pair<int, int> most{-1, 0};
  for (int c : kMeteoros.figure_colours) {
    if (count[static_cast<std::size_t>(c)] > most.second) most = {c, count[c]};
  }
  return most;
}

// The figure colour a scene shows, where it can be told.
std::optional<int> figure_colour_seen(const CentralScene& scene, const TestGame& t) {
  const auto single = [](const std::set<int>& colours) -> std::optional<int> {
    if (colours.size() != 1) return std::nullopt;
    return *colours.begin();
  };
  switch (scene.scenario) {
    case Scenario::batalha_no_espaco:
      return planet_colour(t);
    case Scenario::tempestade_magnetica:
      return single(storm_ring_colours(t));
    case Scenario::estrela_radiante:
      return ray_colour(t);
    case Scenario::ondas_de_energia:
      return single(wave_colours(t));
    default:
      return meteor_colour(t).first;
  }
}

// ---- The figures ----------------------------------------------------------------------------

TEST(Planet, OneColourDiscWithStripedShadow) {
  std::set<int> colours_seen;
  for (int n = 0; n < 40; ++n) {
    auto t = scene_alone(kBatalha, nth_clock(n));
    ScreenOnFailure keep(*t);
    const std::optional<int> seen = planet_colour(*t);
    if (!seen) continue;
    const int p = *seen;
    ASSERT_TRUE(is_figure_colour(kBatalha, p)) << p;
    colours_seen.insert(p);
    // A blue planet whose middle already lies on a blue moon is never filled (the fill finds
    // its seed in the border colour), and it keeps the crescents of the blue moons inside it:
    // only its outline and the shadow arcs are certain.
    const bool blue = p == 1;
    // Through the middle, the ten shadow arcs cross the right edge two pixels apart.
    if (!blue && !near_crystal(*t, 410, 180)) {
      EXPECT_EQ(t->pixel(401, 180), p);
      for (int x = 402; x <= 420; x += 2) EXPECT_EQ(t->pixel(x, 180), 0) << x;
      for (int x = 403; x <= 419; x += 2) EXPECT_EQ(t->pixel(x, 180), p) << x;
    }
    // Above the planet the arcs end at (344, 69), cutting black through the backdrop.
    if (!near_crystal(*t, 344, 69)) {
      EXPECT_EQ(t->pixel(344, 69), 0);
    }
    // The unshaded part of the disc is the planet's colour throughout: no blue of the first
    // pass, no moon or star of the backdrop shows through.
    if (blue) continue;
    for (int y = 90; y <= 270; y += 3) {
      for (int x = 225; x <= 300; x += 3) {
        const float dx = x - 320.0f, dy = y - 180.0f;
        if (dx * dx + dy * dy > 97 * 97 || near_crystal(*t, x, y)) continue;
        ASSERT_EQ(t->pixel(x, y), p) << x << "," << y;
      }
    }
  }
  EXPECT_GE(colours_seen.size(), 4u);
}

// Where a ring's arcs cross the middle row, a coloured arc lies between two grey ones, and the
// coloured arcs of all rings share one colour.
TEST(MagneticStorm, RingsOfColourBetweenGreyArcsWithinTheirExtent) {
  for (int n = 0; n < 40; ++n) {
    auto t = scene_alone(kTempestade, nth_clock(n));
    ScreenOnFailure keep(*t);
    const std::set<int> ring_colours = storm_ring_colours(*t);
    ASSERT_EQ(ring_colours.size(), 1u)
        << "clock " << n << ": " << ::testing::PrintToString(ring_colours);
    EXPECT_TRUE(is_figure_colour(kTempestade, *ring_colours.begin()));
    // Straight above the middle the third arc, flatter (0.6), lies well inside the other two:
    // where a ring shows there, its flat grey arc shows too, unless a later ring covers it.
    const auto top_row = [](float radius, float aspect) {
      return 180 - static_cast<int>(std::lround(radius * aspect));
    };
    std::set<int> later_rows;
    for (int i = 35; i >= 3; i -= 2) {
      const int grey = top_row(5 * i - 1.0f, 0.8f), coloured = top_row(5 * i, 0.8f);
      const int flat = top_row(5 * i + 1.0f, 0.6f);
      if (t->pixel(320, grey) == 7 && t->pixel(320, coloured) == *ring_colours.begin() &&
          !later_rows.contains(flat) && !near_crystal(*t, 320, flat)) {
        EXPECT_EQ(t->pixel(320, flat), 7) << "ring " << i << " clock " << n;
      }
      later_rows.insert({grey, coloured, flat});
    }
    // The grey arcs are the storm's alone here, and none goes beyond x 144..496, y 40..320.
    EXPECT_EQ(stray_pixel(*t, 7, {144, 40, 496, 320}, &kTempestade), std::nullopt);
  }
}

TEST(RadiantStar, ColouredRaysFromTheMiddleAndGreyOnesWithinTheirReach) {
  std::set<int> colours_seen;
  for (int n = 0; n < 40; ++n) {
    auto t = scene_alone(kEstrela, nth_clock(n));
    ScreenOnFailure keep(*t);
    const std::optional<int> seen = ray_colour(*t);
    if (!seen) continue;
    const int c = *seen;
    ASSERT_TRUE(is_figure_colour(kEstrela, c)) << c;
    colours_seen.insert(c);
    // The ray of a = 90 goes straight down, coloured, with no grey ray over it.
    for (int y = 235; y <= 275; ++y) {
      if (!near_crystal(*t, 320, y)) {
        ASSERT_EQ(t->pixel(320, y), c) << y;
      }
    }
    EXPECT_EQ(stray_pixel(*t, 7, {200, 40, 440, 329}, &kEstrela), std::nullopt);
  }
  EXPECT_GE(colours_seen.size(), 4u);
}

TEST(EnergyWaves, NineEllipsesWhoseFlatnessFollowsTheirColour) {
  // The outermost wave's top by k: 266.2 × (k / 10 + 0.05) rounded, above y = 180.
  const std::map<int, int> top_by_colour = {{3, 140}, {4, 113}, {5, 87}, {13, 60}, {6, 34}};
  std::set<int> colours_seen;
  for (int n = 0; n < 40; ++n) {
    auto t = scene_alone(kOndas, nth_clock(n));
    ScreenOnFailure keep(*t);
    const std::set<int> crossings = wave_colours(*t);
    ASSERT_EQ(crossings.size(), 1u) << "clock " << n;
    const int c = *crossings.begin();
    ASSERT_TRUE(top_by_colour.contains(c)) << c;
    colours_seen.insert(c);
    const int top = top_by_colour.at(c);
    // The roundest waves reach down into the name's row, whose cells blank them.
    if (!near_crystal(*t, 320, top)) {
      EXPECT_EQ(t->pixel(320, top), c);
    }
    if (!near_crystal(*t, 320, 360 - top) &&
        !in_name_cells(number(kOndas.scenario), 320, 360 - top)) {
      EXPECT_EQ(t->pixel(320, 360 - top), c);
    }
    // The wave colours are the waves' alone: nothing of it outside the outermost wave.
    EXPECT_EQ(stray_pixel(*t, c, {54, top, 586, 360 - top}), std::nullopt);
  }
  EXPECT_GE(colours_seen.size(), 4u);
}

TEST(Meteors, ThirtyLumpyMeteorsInOneColourInsideTheirBand) {
  std::set<int> colours_seen;
  for (int n = 0; n < 40; ++n) {
    auto t = scene_alone(kMeteoros, nth_clock(n));
    ScreenOnFailure keep(*t);
    const auto [c, pixels] = meteor_colour(*t);
    colours_seen.insert(c);
    EXPECT_GT(pixels, 1500);
    if (c == 14) continue;  // shares its colour with the stars
    EXPECT_EQ(stray_pixel(*t, c, {126, 46, 523, 343}), std::nullopt);
  }
  EXPECT_GE(colours_seen.size(), 4u);
}

// Where each draw falls after the clock's reseed (the star dust reseeds again, from the same
// value, so its sequence starts over): the open battle takes its ships' heights first and its
// planet's colour after 5 moons and 5 ringed planets; the others take the heights and the
// figure after 4 ringed planets and 4 moons.
TEST(CentralScenes, DrawsFollowTheClockInTheirOrder) {
  for (const CentralScene& scene : kAllScenes) {
    const bool open_battle = scene.scenario == Scenario::batalha_no_espaco;
    const int heights_at = open_battle ? 0 : 600 + 4 * 2 + 4 * 3;
    const int figure_at = open_battle ? 600 + 5 * 3 + 5 * 2 : heights_at + 2;
    for (int n = 0; n < 12; ++n) {
      auto t = scene_alone(scene, nth_clock(n));
      Random sequence;
      sequence.reseed(t->p.clock.seconds_since_midnight());
      std::vector<float> draws;
      for (int i = 0; i <= figure_at; ++i) draws.push_back(sequence.random_unit());
      EXPECT_EQ(t->g.s.ship(Side::left).y, Random::draw_from(draws[heights_at], 240, 70));
      EXPECT_EQ(t->g.s.ship(Side::right).y, Random::draw_from(draws[heights_at + 1], 240, 70));
      const int k = static_cast<int>(Random::draw_from(draws[figure_at], 5, 1));
      if (const std::optional<int> seen = figure_colour_seen(scene, *t)) {
        EXPECT_EQ(*seen, scene.figure_colours[static_cast<std::size_t>(k - 1)])
            << scene.name << " clock " << n;
      }
    }
  }
}

// Each meteor follows its seven draws after the figure colour's (x, y, m, then the four lumps'
// places): a circle of every radius 1..m passes through the four pixels that far from a lump's
// centre along the axes.
TEST(Meteors, LumpsLieWhereTheirDrawsPutThem) {
  constexpr int kFirstMeteorDraw = 600 + 4 * 2 + 4 * 3 + 3;
  constexpr std::array<std::pair<int, int>, 5> kLumpPlace = {
      {{0, 0}, {1, 0}, {0, 1}, {0, -1}, {-1, 0}}};
  for (int n = 0; n < 8; ++n) {
    auto t = scene_alone(kMeteoros, nth_clock(n));
    ScreenOnFailure keep(*t);
    const int c = meteor_colour(*t).first;
    Random sequence;
    sequence.reseed(t->p.clock.seconds_since_midnight());
    for (int i = 0; i < kFirstMeteorDraw; ++i) sequence.random_unit();
    for (int meteor = 0; meteor < 30; ++meteor) {
      const int x = static_cast<int>(sequence.draw(350, 150));
      const int y = static_cast<int>(sequence.draw(250, 70));
      const int m = static_cast<int>(sequence.draw(8, 5));
      for (int lump = 0; lump < 4; ++lump) {
        const auto [ux, uy] = kLumpPlace[static_cast<std::size_t>(sequence.draw(5, 1)) - 1];
        const int cx = x + ux * m, cy = y + uy * m;
        for (int k = 1; k <= m; ++k) {
          for (auto [px, py] : {std::pair{cx + k, cy}, {cx - k, cy}, {cx, cy + k}, {cx, cy - k}}) {
            if (near_crystal(*t, px, py) || in_name_cells(number(kMeteoros.scenario), px, py))
              continue;
            ASSERT_EQ(t->pixel(px, py), c) << "meteor " << meteor << " at " << px << "," << py;
          }
        }
      }
    }
  }
}

// ---- In a real battle -----------------------------------------------------------------------

class CentralSceneInBattle : public ::testing::TestWithParam<CentralScene> {};

TEST_P(CentralSceneInBattle, ShowsItsNameLimitsHeightsAndCrystals) {
  const CentralScene& scene = GetParam();
  // At these clocks no two crystals touch, so that each shows as a group of its own.
  const int nth = scene.scenario == Scenario::meteoros ? 1 : 0;
  auto t = game_in_scenario(number(scene.scenario), nth);
  ScreenOnFailure keep(*t);
  EXPECT_EQ(t->text_at(21, scene.column, name_length(scene)), scene.name);
  EXPECT_EQ(t->g.s.impact_radius, scene.impact_radius);
  EXPECT_EQ(t->g.s.y_max, 310);
  for (Side side : {Side::left, Side::right}) {
    const float y = t->g.s.ship(side).y;
    EXPECT_TRUE(y >= 70 && y <= 309) << y;
  }
  // The scene alone at the battle's tick is the battle's arena but for the ships, which may
  // cover a crystal: so the ships' colours are found around the ships only.
  auto alone = scene_alone(
      scene, clock_for_scenario(number(scene.scenario), nth) + lead_in_to_battle_start());
  EXPECT_EQ(crystal_count(*alone), 8);
  for (int y = 18; y < 350; ++y) {
    for (int x = 10; x < 632; ++x) {
      const bool by_a_ship = std::ranges::any_of(t->g.s.ships, [&](const ShipState& ship) {
        return std::abs(x - ship.x) <= 40 && std::abs(y - ship.y) <= 40;
      });
      if (!by_a_ship) {
        ASSERT_EQ(t->pixel(x, y), alone->pixel(x, y)) << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, CentralSceneInBattle, ::testing::ValuesIn(kAllScenes),
                         [](const auto& info) {
                           return std::string(
                                      scene_info(number(info.param.scenario)).name.substr(0, 4)) +
                                  std::to_string(number(info.param.scenario));
                         });

// ---- Shots through the scenes ---------------------------------------------------------------

bool lets_shots_pass(int colour) {
  return colour == 0 || colour == 7 || colour == 10 || colour == 11;
}

// A level shot of Side 1 along a row: where it would stop, and the last open pixel of the wanted
// colour it would fly through before that.
struct ShotRow {
  int y = 0;
  int open_x = -1;
  int stop_x = -1;
};

// The first row (in the ships' range) on which a level shot from Side 1 meets `open` (0: any)
// well before it stops on a pixel that `stops_here` accepts, with no crystal or ship on the way.
template <class StopsHere>
std::optional<ShotRow> find_shot_row(const TestGame& t, int open, StopsHere&& stops_here) {
  const int reach = static_cast<int>(t.g.s.impact_radius) + 2;
  for (int y = 70; y <= 309; ++y) {
    ShotRow row{y};
    for (int x = 69; x < 630; ++x) {
      const int c = t.pixel(x, y);
      if (lets_shots_pass(c)) {
        if (c != 0 && c == open) row.open_x = x;
        continue;
      }
      if (is_stop_colour(c) && stops_here(c, x)) row.stop_x = x;
      break;
    }
    if (row.stop_x < 0 || (open != 0 && (row.open_x < 0 || row.stop_x - row.open_x <= reach)))
      continue;
    return row;
  }
  return std::nullopt;
}

// Fires Side 1's gun level along the row and checks that the shot burst at the stop pixel:
// everything it changed off its own row lies around that pixel.
void expect_burst_at(TestGame& t, const ShotRow& row) {
  t.g.s.ship(Side::left).y = static_cast<float>(row.y);
  t.g.s.ship(Side::left).angulo = 0;
  const Framebuffer before = t.p.screen.pixels();
  keys(t.host, {"idle:1"});
  EXPECT_EQ(fire_shot(t.g, Side::left), Phase::turn_start);
  const int reach = static_cast<int>(t.g.s.impact_radius) + 2;
  int changed_near_stop = 0;
  for (int y = 18; y < 350; ++y) {
    for (int x = 10; x < 632; ++x) {
      if (y == row.y || t.pixel(x, y) == before[static_cast<std::size_t>(y) * kScreenWidth + x])
        continue;
      ASSERT_TRUE(std::abs(x - row.stop_x) <= reach && std::abs(y - row.y) <= reach)
          << "changed at " << x << "," << y << ", the shot should stop at " << row.stop_x;
      ++changed_near_stop;
    }
  }
  EXPECT_GT(changed_near_stop, 0) << "no burst at " << row.stop_x << "," << row.y;
}

struct ShotCase {
  CentralScene scene;
  int open;  // a colour the shot must fly through first; 0: none asked for
  Box figure;
};

void PrintTo(const ShotCase& c, std::ostream* os) {
  *os << c.scene.name << ", through colour " << c.open;
}

class ShotsInCentralScenes : public ::testing::TestWithParam<ShotCase> {};

// The light-cyan stars of the open battle and the grey strokes of the storm and the star let a
// shot through; the figures stop it.
TEST_P(ShotsInCentralScenes, FlyThroughTheOpenColoursAndStopOnTheFigure) {
  const ShotCase& c = GetParam();
  for (int nth = 0; nth < 10; ++nth) {
    auto t = game_in_scenario(number(c.scene.scenario), nth);
    ScreenOnFailure keep(*t);
    const std::optional<int> figure = figure_colour_seen(c.scene, *t);
    if (!figure) continue;
    const auto on_figure = [&](int colour, int x) {
      return colour == *figure && x >= c.figure.x1 && x <= c.figure.x2;
    };
    const std::optional<ShotRow> row = find_shot_row(*t, c.open, on_figure);
    if (!row) continue;
    expect_burst_at(*t, *row);
    return;
  }
  ADD_FAILURE() << "no battle gave a row to shoot along";
}

const ShotCase kShotCases[] = {
    {kBatalha, 11, {218, 0, 320, 0}},  // through a light-cyan star onto the planet's left edge
    {kBatalha, 0, {218, 0, 222, 0}},   // straight onto the planet's left edge
    {kTempestade, 7, {144, 0, 496, 0}}, {kEstrela, 7, {200, 0, 440, 0}},
    {kOndas, 0, {54, 0, 586, 0}},       {kMeteoros, 0, {126, 0, 523, 0}},
};

INSTANTIATE_TEST_SUITE_P(
    Scenes, ShotsInCentralScenes, ::testing::ValuesIn(kShotCases), [](const auto& info) {
      return std::string(scene_info(number(info.param.scene.scenario)).name.substr(0, 4)) +
             std::to_string(info.index);
    });

// The figure colours are all stop colours.
TEST(CentralScenes, FigureColoursStopShots) {
  for (const CentralScene& scene : kAllScenes) {
    for (int c : scene.figure_colours) EXPECT_TRUE(is_stop_colour(c)) << scene.name << " " << c;
  }
}

}  // namespace
}  // namespace vx::test
