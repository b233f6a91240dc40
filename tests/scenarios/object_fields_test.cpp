// The object fields: asteroids, satellites, congested space lanes and flying saucers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "platform/random.h"
#include "scenarios/scenario.h"
#include "scenarios/scene_helpers.h"
#include "support/whole_game.h"

namespace vx::test {
namespace {

using SetUp = void (*)(Game&);

struct FieldScene {
  Scenario scenario;
  SetUp set_up;
  const char* name;
  int column;
};
const FieldScene kAsteroides{Scenario::asteroides, set_up_asteroides, "ASTEROIDES", 35};
const FieldScene kSatelites{Scenario::satelites, set_up_satelites, "SATELITES", 35};
const FieldScene kCongestionamento{Scenario::congestionamento_espacial,
                                   set_up_congestionamento_espacial, "CONGESTIONAMENTO ESPACIAL",
                                   30};
const FieldScene kOvni{Scenario::ovni, set_up_ovni, "O. V. N. I.", 35};
const FieldScene kFieldScenes[] = {kAsteroides, kSatelites, kCongestionamento, kOvni};

void PrintTo(const FieldScene& scene, std::ostream* os) {
  *os << scene.name;
}

std::string scene_label(const ::testing::TestParamInfo<FieldScene>& info) {
  return "scene" + std::to_string(static_cast<int>(info.param.scenario));
}

// Colours these scenes may leave: black, the stop colours of their figures and backdrops, the
// light grey of dust and name, the light cyan of the asteroid scene's dust, and the crystals.
const std::set<int> kSceneryColours{0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 14};

// ---- a scene drawn alone, on a fresh arena ----

// The arena as battle_start leaves it for the scene: the help line's grey underline closes the
// top of the frame, which the rounded corners' fills rely on.
void draw_empty_arena(Game& g, Scenario scenario) {
  g.s.scenario = static_cast<int>(scenario);
  show_help_line(g);
  draw_arena(g);
}

struct DrawnScene {
  explicit DrawnScene(const FieldScene& scene, double clock) : t(clock) {
    draw_empty_arena(t.g, scene.scenario);
    scene.set_up(t.g);
  }
  TestGame t;
};

// The scene's own sequence of draws, replayed beside it: the generator restarted from the same
// clock, so each figure's place can be known and looked at.
struct Draws {
  explicit Draws(TestGame& t) : seed(t.p.clock.seconds_since_midnight()) { random.reseed(seed); }
  float draw(float a, float b) { return random.draw(a, b); }
  void skip(int n) {
    for (int i = 0; i < n; ++i) random.random_unit();
  }
  // The twinkle stars and the star dust each restart the generator; the dust's 200 specks of
  // three draws are what comes before the rest of the scene.
  void past_backdrop_stars() {
    random.reseed(seed);
    skip(3 * 200);
  }
  float seed = 0;
  Random random;
};

struct Place {
  float x, y;
};
Place draw_place(Draws& d) {
  const float x = d.draw(360, 140);
  const float y = d.draw(250, 60);
  return {x, y};
}

// Something drawn later that may cover a point: a disc around an object's reference point.
struct Cover {
  float x, y, r;
  bool covers(float px, float py) const { return std::hypot(px - x, py - y) <= r; }
};
constexpr float kSatelliteReach = 36;
constexpr float kVesselReach = 42;
constexpr float kSaucerReach = 26;
constexpr float kCrystalReach = 8;

std::vector<Cover> crystal_covers(Draws& d) {
  std::vector<Cover> covers;
  for (int i = 0; i < 8; ++i) {
    const Place c{d.draw(520, 60), d.draw(280, 50)};
    covers.push_back({c.x + 5, c.y, kCrystalReach});
  }
  return covers;
}

// A point of a figure, given unturned from its reference point, where the pen's turn puts it.
// Empty when it lies so near a pixel boundary that rounding may put it either side.
struct Offset {
  int dx, dy;
};
std::optional<Place> turned(Place at, Offset o, float degrees) {
  const double a = degrees * std::acos(-1.0) / 180;
  const double dx = o.dx * std::cos(a) + o.dy * std::sin(a);
  const double dy = o.dy * std::cos(a) - o.dx * std::sin(a);
  const auto near_half = [](double v) { return std::fabs(v - std::floor(v) - 0.5) < 0.05; };
  if (near_half(dx) || near_half(dy)) return std::nullopt;
  return Place{at.x + static_cast<float>(std::round(dx)),
               at.y + static_cast<float>(std::round(dy))};
}

struct Fact {
  Offset at;
  int colour;
};

// Checks the facts of one figure that no later drawing can have covered; counts those checked.
int check_figure(const TestGame& t, Place at, float heading, const std::vector<Fact>& facts,
                 const std::vector<Cover>& later, const char* what) {
  int checked = 0;
  for (const Fact& f : facts) {
    const auto p = turned(at, f.at, heading);
    if (!p) continue;
    bool covered = false;
    for (const Cover& c : later) covered = covered || c.covers(p->x, p->y);
    // The scene's name blanks its cells on row 21.
    covered = covered || (p->y >= 320 && p->y <= 335);
    if (covered) continue;
    ++checked;
    EXPECT_EQ(t.pixel(static_cast<int>(p->x), static_cast<int>(p->y)), f.colour)
        << what << " at (" << at.x << ", " << at.y << ") heading " << heading << ", point ("
        << f.at.dx << ", " << f.at.dy << ")";
  }
  return checked;
}

// True when no other object of the list lies close enough to touch this one.
bool isolated(const std::vector<Place>& places, std::size_t i, float reach) {
  for (std::size_t j = 0; j < places.size(); ++j) {
    if (j != i && std::hypot(places[j].x - places[i].x, places[j].y - places[i].y) < 2 * reach)
      return false;
  }
  return true;
}

void expect_heights_and_crystals(TestGame& t, Draws& d, std::vector<Cover>* crystals) {
  EXPECT_EQ(t.g.s.ship(Side::left).y, d.draw(240, 70));
  EXPECT_EQ(t.g.s.ship(Side::right).y, d.draw(240, 70));
  *crystals = crystal_covers(d);
}

// ---- satellites ----

constexpr int kSatelliteBodies[] = {5, 6, 8, 3};

struct Satellite {
  Place at;
  float heading;
};
struct SatelliteCall {
  int body;
  std::vector<Satellite> satellites;
};
SatelliteCall draw_satellite_call(Draws& d, int count) {
  SatelliteCall call{kSatelliteBodies[static_cast<int>(d.draw(4, 1)) - 1], {}};
  for (int i = 0; i < count; ++i) {
    const float heading = d.draw(8, 0) * 45;
    call.satellites.push_back({draw_place(d), heading});
  }
  return call;
}

// The black outline's first corner, the antenna frames' outer corners, and (for a satellite
// whose fill nothing else can have cut) the body between the panel lines. Cutters are the
// earlier drawings in the body's colour that may wall off part of the fill.
void check_satellites(const TestGame& t, const SatelliteCall& call,
                      const std::vector<Cover>& crystals, bool check_body,
                      const std::vector<Cover>& cutters = {}) {
  std::vector<Place> places;
  for (const Satellite& s : call.satellites) places.push_back(s.at);
  int checked = 0;
  for (std::size_t i = 0; i < call.satellites.size(); ++i) {
    std::vector<Cover> later = crystals;
    for (std::size_t j = i + 1; j < places.size(); ++j)
      later.push_back({places[j].x, places[j].y, kSatelliteReach});
    std::vector<Fact> facts{{{0, 0}, 0}, {{4, -12}, 8}, {{14, 32}, 8}};
    bool cut = false;
    for (const Cover& c : cutters) cut = cut || c.covers(places[i].x, places[i].y);
    if (check_body && !cut && isolated(places, i, kSatelliteReach))
      facts.push_back({{9, 10}, call.body});
    checked += check_figure(t, call.satellites[i].at, call.satellites[i].heading, facts, later,
                            "satellite");
  }
  EXPECT_GT(checked, 0);
}

// ---- clocks ----

std::vector<double> some_clocks(int n) {
  std::vector<double> clocks;
  for (int i = 0; i < n; ++i) clocks.push_back(9 * 3600 + 1234.5 * i + 0.3);
  return clocks;
}

// ---- the scenes as a battle shows them ----

class FieldBattle : public ::testing::TestWithParam<FieldScene> {};

bool near_a_ship(const TestGame& t, int x, int y) {
  for (Side side : {Side::left, Side::right}) {
    const ShipState& ship = t.g.s.ship(side);
    if (std::fabs(x - ship.x) <= 35 && std::fabs(y - ship.y) <= 35) return true;
  }
  return false;
}

// Crystals by their middle line: eleven light-red pixels between two black ones.
int crystals_seen(const TestGame& t) {
  int found = 0;
  for (int y = 18; y < 350; ++y) {
    for (int x = 10; x < 620; ++x) {
      bool line = t.pixel(x - 1, y) == 0 && t.pixel(x + 11, y) == 0;
      for (int k = 0; k <= 10 && line; ++k) line = t.pixel(x + k, y) == 12;
      found += line;
    }
  }
  return found;
}

TEST_P(FieldBattle, ShowsItsNameLimitsHeightsCrystalsAndFrame) {
  const FieldScene& scene = GetParam();
  for (int nth : {0, 1}) {
    auto t = game_in_scenario(static_cast<int>(scene.scenario), nth);
    ScreenOnFailure keep(*t, "object_fields_battle" +
                                 std::to_string(static_cast<int>(scene.scenario)) + "_" +
                                 std::to_string(nth));
    const std::string name = scene.name;
    EXPECT_EQ(t->text_at(21, scene.column, static_cast<int>(name.size())), name);
    EXPECT_EQ(t->text_at(21, scene.column - 1, 1), " ");
    EXPECT_EQ(t->g.s.y_max, 310);
    EXPECT_EQ(t->g.s.impact_radius, 5);
    for (Side side : {Side::left, Side::right}) {
      const float y = t->g.s.ship(side).y;
      EXPECT_TRUE(y >= 70 && y <= 309 && y == std::floor(y)) << y;
    }
    EXPECT_EQ(crystals_seen(*t), 8);
    for (int y = 18; y < 350; ++y) {
      for (int x = 10; x < 632; ++x) {
        if (near_a_ship(*t, x, y)) continue;
        const int c = t->pixel(x, y);
        ASSERT_NE(c, 9) << x << "," << y;
        ASSERT_NE(c, 15) << x << "," << y;
      }
    }
    // The whole grey frame, the right bar and the message bar included, over which the asteroid
    // stream is drawn and erased.
    for (int y = 18; y < 350; ++y) {
      for (int x = 0; x < 640; x = x == 9 ? 632 : x + 1)
        ASSERT_EQ(t->pixel(x, y), 7) << x << "," << y;
    }
    for (int y = 350; y < 370; ++y) {
      for (int x = 30; x < 610; ++x) ASSERT_EQ(t->pixel(x, y), 7) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ObjectFields, FieldBattle, ::testing::ValuesIn(kFieldScenes), scene_label);

// Side 1 fires level across the scene: the shot flies on over black, dust and the name's grey
// and stops in a burst at the first pixel of a stop colour on its row.
TEST_P(FieldBattle, ALevelShotStopsAtTheFirstFigurePixelOnItsRow) {
  const FieldScene& scene = GetParam();
  const std::set<int> stop{1, 2, 3, 4, 5, 6, 8, 13, 14};
  int stopped = 0;
  for (int nth = 0; nth < 4; ++nth) {
    const auto before = game_in_scenario(static_cast<int>(scene.scenario), nth);
    const ShipState& ship = before->g.s.ship(Side::left);
    const float start_x = ship.x + (before->g.s.shot_offset + 8);
    const int row = static_cast<int>(ship.y);
    int first = -1;
    for (float t = 1; first < 0 && start_x + t < 632; t += 1) {
      const int x = to_pixel(start_x + t);
      const int c = before->pixel(x, row);
      if (c == 12 || c == 9) break;  // a crystal or the enemy: another story
      if (stop.count(c)) first = x;
    }
    if (first < 0) continue;
    ++stopped;
    TestGame after(clock_for_scenario(static_cast<int>(scene.scenario), nth));
    keys_to_first_key_loop(after.host);
    keys(after.host, {"Enter", "idle:5"});
    after.run();
    ScreenOnFailure keep(after, "object_fields_shot" +
                                    std::to_string(static_cast<int>(scene.scenario)) + "_" +
                                    std::to_string(nth));
    // The crater's outer ring, in Side 1's light cyan, centred where the shot stopped.
    EXPECT_EQ(after.pixel(first + 5, row), 11) << "stop at " << first << "," << row;
    EXPECT_EQ(after.pixel(first - 5, row), 11) << "stop at " << first << "," << row;
    EXPECT_EQ(after.pixel(first, row - 5), 11) << "stop at " << first << "," << row;
    EXPECT_EQ(after.g.s.turn, Turn::right);
  }
  EXPECT_GT(stopped, 0);
}

// ---- every clock: the fills stay inside their outlines ----

class FieldProperty : public ::testing::TestWithParam<FieldScene> {};

TEST_P(FieldProperty, NoFillLeaksAndOnlySceneryColoursAreLeft) {
  const FieldScene& scene = GetParam();
  for (double clock : some_clocks(30)) {
    DrawnScene s(scene, clock);
    const TestGame& t = s.t;
    ScreenOnFailure keep(
        t, "object_fields_property" + std::to_string(static_cast<int>(scene.scenario)));
    int black = 0;
    std::set<int> colours;
    for (int y = 18; y < 350; ++y) {
      for (int x = 10; x < 632; ++x) {
        colours.insert(t.pixel(x, y));
        black += t.pixel(x, y) == 0;
      }
    }
    for (int c : colours) EXPECT_TRUE(kSceneryColours.count(c)) << "colour " << c;
    // A fill that got out would have flooded the open space of the arena.
    EXPECT_GT(black, 622 * 332 / 2) << "clock " << clock;
    int panel_lit = 0;
    for (int y = 370; y < 480; ++y)
      for (int x = 0; x < 640; ++x) panel_lit += t.pixel(x, y) != 0;
    EXPECT_EQ(panel_lit, 0) << "clock " << clock;
    for (int y = 18; y < 350; ++y) {
      for (int x = 0; x < 640; x = x == 9 ? 632 : x + 1) {
        if (t.pixel(x, y) != 7) {
          ADD_FAILURE() << "frame at " << x << "," << y << " clock " << clock;
          return;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ObjectFields, FieldProperty, ::testing::ValuesIn(kFieldScenes),
                         scene_label);

// ---- the figures, where the scene's own draws put them ----

TEST(Satelites, SevenSatellitesOfOneBodyColourAmongThePlanets) {
  std::set<int> bodies;
  for (double clock : some_clocks(8)) {
    DrawnScene s(kSatelites, clock);
    ScreenOnFailure keep(s.t, "object_fields_satelites");
    Draws d(s.t);
    d.past_backdrop_stars();
    std::vector<Cover> rings;  // dark grey, as a satellite's body may be
    for (int i = 0; i < 4 + 7; ++i) {
      const Place p = {d.draw(560, 40), d.draw(270, 50)};
      rings.push_back({p.x, p.y, 24 + kSatelliteReach});
    }
    const SatelliteCall call = draw_satellite_call(d, 7);
    if (call.body != 8) rings.clear();
    bodies.insert(call.body);
    std::vector<Cover> crystals;
    expect_heights_and_crystals(s.t, d, &crystals);
    check_satellites(s.t, call, crystals, true, rings);
    // No body colour of another call: of the satellite colours, only this call's is on screen
    // (dark grey is the planets' rings as well).
    for (int other : kSatelliteBodies) {
      if (other == call.body || other == 8) continue;
      int seen = 0;
      for (int y = 18; y < 350; ++y)
        for (int x = 10; x < 632; ++x) seen += s.t.pixel(x, y) == other;
      EXPECT_EQ(seen, 0) << "colour " << other << " beside body " << call.body;
    }
  }
  EXPECT_GT(bodies.size(), 1u);  // the colour is drawn, not fixed
}

TEST(Congestionamento, EachKindKeepsItsHeadingAndColour) {
  struct Kind {
    float heading;
    int colour;
  };
  constexpr Kind kKinds[] = {{0, 1}, {45, 6}, {135, 8}};
  std::set<float> headings;
  for (double clock : some_clocks(8)) {
    DrawnScene s(kCongestionamento, clock);
    ScreenOnFailure keep(s.t, "object_fields_congestionamento");
    Draws d(s.t);
    d.past_backdrop_stars();
    d.skip(3 * (4 + 4));  // the moons
    struct Vessel {
      Kind kind;
      Place at;
    };
    std::vector<Vessel> vessels;
    std::vector<Place> places;
    for (int i = 0; i < 20; ++i) {
      const Kind kind = kKinds[static_cast<int>(d.draw(3, 1)) - 1];
      vessels.push_back({kind, draw_place(d)});
      places.push_back(vessels.back().at);
      headings.insert(kind.heading);
    }
    std::vector<Cover> crystals;
    expect_heights_and_crystals(s.t, d, &crystals);
    int checked = 0;
    for (std::size_t i = 0; i < vessels.size(); ++i) {
      std::vector<Cover> later = crystals;
      for (std::size_t j = i + 1; j < places.size(); ++j)
        later.push_back({places[j].x, places[j].y, kVesselReach});
      const int c = vessels[i].kind.colour;
      // Tail, fin tip and nose spike; the hull above the middle line where nothing cut its fill.
      std::vector<Fact> facts{{{0, -5}, c}, {{7, -12}, c}, {{40, 2}, c}};
      if (isolated(places, i, kVesselReach)) facts.push_back({{15, -6}, c});
      checked += check_figure(s.t, vessels[i].at, vessels[i].kind.heading, facts, later, "vessel");
    }
    EXPECT_GT(checked, 0);
  }
  EXPECT_EQ(headings.size(), 3u);
}

TEST(Ovni, FifteenSaucersWithDomesRimsAndLegs) {
  for (double clock : some_clocks(8)) {
    DrawnScene s(kOvni, clock);
    ScreenOnFailure keep(s.t, "object_fields_ovni");
    Draws d(s.t);
    d.past_backdrop_stars();
    d.skip(3 * 4 + 2 * 4);  // moons and ringed planets
    std::vector<Place> places;
    for (int i = 0; i < 15; ++i) places.push_back(draw_place(d));
    std::vector<Cover> crystals;
    expect_heights_and_crystals(s.t, d, &crystals);
    int checked = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
      std::vector<Cover> later = crystals;
      for (std::size_t j = i + 1; j < places.size(); ++j)
        later.push_back({places[j].x, places[j].y, kSaucerReach});
      // Black rim at both ends and black base and top of the dome; grey feet.
      std::vector<Fact> facts{{{-25, 0}, 0}, {{25, 0}, 0},   {{0, 0}, 0},
                              {{0, -12}, 0}, {{-20, 12}, 8}, {{19, 12}, 8}};
      if (isolated(places, i, kSaucerReach)) {
        facts.push_back({{0, 5}, 6});    // the saucer
        facts.push_back({{-12, 2}, 6});  // beside the dome
        facts.push_back({{0, -5}, 2});   // the dome
      }
      checked += check_figure(s.t, places[i], 0, facts, later, "saucer");
    }
    EXPECT_GT(checked, 0);
  }
}

// ---- the asteroid field ----

struct AsteroidDraws {
  int colour;
  std::vector<Cover> moons;
  SatelliteCall satellites;
  std::vector<Cover> crystals;
};
AsteroidDraws replay_asteroid_draws(TestGame& t) {
  constexpr int kColours[] = {5, 6, 8};
  Draws d(t);
  d.past_backdrop_stars();
  AsteroidDraws a;
  a.colour = kColours[static_cast<int>(d.draw(3, 1)) - 1];
  d.skip(3 * 301);  // the refilled star table
  for (int i = 0; i < 7; ++i) {
    const float r = d.draw(15, 5);
    const float x = d.draw(580, 30);
    const float y = d.draw(270, 50);
    a.moons.push_back({x, y, r + 1});
  }
  a.satellites = draw_satellite_call(d, 5);
  expect_heights_and_crystals(t, d, &a.crystals);
  return a;
}

TEST(Asteroides, TwentyWarpStepsLeaveAStreamOfAsteroidsThenMoonsAndSatellites) {
  for (double clock : some_clocks(6)) {
    DrawnScene s(kAsteroides, clock);
    TestGame& t = s.t;
    ScreenOnFailure keep(t, "object_fields_asteroides");
    const AsteroidDraws a = replay_asteroid_draws(t);
    EXPECT_EQ(t.g.s.effect_colour, a.colour);

    std::vector<Cover> later = a.moons;
    for (const Satellite& sat : a.satellites.satellites)
      later.push_back({sat.at.x, sat.at.y, kSatelliteReach});
    later.insert(later.end(), a.crystals.begin(), a.crystals.end());
    int drawn = 0, seen = 0, far = 0;
    for (int i = 0; i < kStarCount; ++i) {
      const Star& star = t.g.stars[i];
      const StarCacheEntry& at = t.g.star_cache[i];
      EXPECT_TRUE(star.x >= 250 && star.x <= 490 && star.y >= 50 && star.y <= 350) << i;
      EXPECT_TRUE(star.depth >= 0 && star.depth <= 300) << i;
      if (star.depth == 300 || at.x >= 632 || (at.y >= 320 && at.y <= 335)) continue;
      bool covered = false;
      for (const Cover& c : later) covered = covered || c.covers(at.x, at.y);
      if (covered) continue;
      ++drawn;
      seen += t.pixel(at.x, at.y) == a.colour;
      far += star.depth >= 180;
    }
    // Later stars' erasing bites into some asteroids; most keep their centre.
    EXPECT_GT(drawn, 150);
    EXPECT_GT(seen, drawn * 3 / 4) << seen << " of " << drawn;
    EXPECT_GT(far, 0);  // the far end of the stream: single points
    check_satellites(t, a.satellites, a.crystals, false);
  }
}

TEST(Asteroides, TheFirstStepErasesWhereTheCacheLeftItsStars) {
  const double clock = 9 * 3600 + 77.7;
  DrawnScene plain(kAsteroides, clock);
  // A twinkle star whose middle is still yellow in the finished scene.
  TestGame cached(clock);
  Draws d(cached);
  int sx = -1, sy = -1;
  for (int i = 0; i < 20 && sx < 0; ++i) {
    const int x = static_cast<int>(d.draw(590, 20)) + 8;
    const int y = static_cast<int>(d.draw(290, 90)) - 50;
    if (plain.t.pixel(x, y) == 14) sx = x, sy = y;
  }
  ASSERT_GE(sx, 0);
  // The same scene after a battle whose last step left star 0 there, as a point.
  cached.g.star_cache[0] = {static_cast<std::int16_t>(sx), static_cast<std::int16_t>(sy), 0};
  draw_empty_arena(cached.g, Scenario::asteroides);
  set_up_asteroides(cached.g);
  EXPECT_EQ(cached.pixel(sx, sy), 0);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (x == sx && y == sy) continue;
      ASSERT_EQ(plain.t.pixel(x, y), cached.pixel(x, y)) << x << "," << y;
    }
  }
}

// Whatever the cache holds, the twenty steps stay sound and leave a cache of their own.
TEST(Asteroides, ACacheOfAnyValuesIsErasedSafely) {
  constexpr auto lo = std::numeric_limits<std::int16_t>::min();
  constexpr auto hi = std::numeric_limits<std::int16_t>::max();
  TestGame t(9 * 3600 + 55.5);
  const StarCacheEntry odd[] = {{lo, lo, lo}, {hi, hi, -1},  {lo, hi, 40},  {hi, lo, 7},
                                {-1, -1, 0},  {320, 200, 9}, {639, 479, 12}};
  for (int i = 0; i < kStarCount; ++i) t.g.star_cache[i] = odd[i % std::size(odd)];
  t.g.stars.fill({hi, lo, hi});  // the table is refilled before any step reads it
  draw_empty_arena(t.g, Scenario::asteroides);
  set_up_asteroides(t.g);
  // Where the refilled stars can be drawn: x 185..645, y 47..350.
  for (const StarCacheEntry& c : t.g.star_cache) {
    EXPECT_TRUE(c.size >= 0 && c.size <= 5);
    EXPECT_TRUE(c.x >= 185 && c.x <= 645 && c.y >= 47 && c.y <= 350) << c.x << "," << c.y;
  }
  for (int y = 18; y < 350; ++y) EXPECT_EQ(t.pixel(636, y), 7);
}

}  // namespace
}  // namespace vx::test
