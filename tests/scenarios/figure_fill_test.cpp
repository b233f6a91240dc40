// Figures whose fill seed the backdrop may already cover: the planet of BATALHA NO ESPAÇO (a
// blue moon) and the crescent of MISSAO TERRA (a yellow twinkle star). Covered, they are filled
// as if the seed were clear; everywhere else they are drawn exactly as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "scenarios/figure_fill.h"
#include "scenarios/scenario.h"
#include "scenarios/scene_helpers.h"

namespace vx::test {
namespace {

// ---- The fill itself, on small pictures ------------------------------------------------------

constexpr int kFill = 14;

// A box outline with its fill seed at (100, 100).
void box_outline(Screen& s) {
  s.draw_box(60, 60, 140, 140, kFill);
}

// A disc of the fill colour with a dark stripe closed inside it, as a moon is drawn.
void moon(Screen& s, float x, float y) {
  s.draw_ellipse(x, y, 12, kFill);
  s.flood_fill(x, y, kFill, kFill);
  s.draw_ellipse(x + 4, y, 5, 0, 5.0f, 1.3f);
}

// Backdrop specks in a passing colour, which a fill paints over.
void specks(Screen& s) {
  for (int i = 0; i < 40; ++i) s.plot(62 + (i * 37) % 77, 62 + (i * 53) % 77, 10);
}

int differences(const Screen& a, const Screen& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.pixels().size(); ++i) n += a.pixels()[i] != b.pixels()[i];
  return n;
}

TEST(FigureFill, AClearSeedIsThePlainOutlineAndFill) {
  auto plain = std::make_unique<Screen>();
  auto mended = std::make_unique<Screen>();
  for (Screen* s : {plain.get(), mended.get()}) {
    specks(*s);
    moon(*s, 80, 80);  // in the box, not on the seed: an island either way
  }
  box_outline(*plain);
  plain->flood_fill(100, 100, kFill, kFill);
  outline_and_fill(*mended, 100, 100, kFill, box_outline);
  EXPECT_EQ(differences(*plain, *mended), 0);
  EXPECT_EQ(mended->pen().x, plain->pen().x);
  EXPECT_EQ(mended->pen().y, plain->pen().y);
  EXPECT_EQ(mended->pen().colour, plain->pen().colour);
}

// The covered seed's fill equals the clear fill of the same picture with the moon moved off the
// seed onto a spot of its own: everything around the moon is painted, the moon and its stripe
// are left alone, nothing outside the outline is touched.
TEST(FigureFill, ACoveredSeedFillsAroundTheCoveringShape) {
  auto covered = std::make_unique<Screen>();
  specks(*covered);
  moon(*covered, 100, 100);
  const int stripe_before = covered->pixel_at(109, 100);
  ASSERT_EQ(stripe_before, 0) << "the fixture's stripe";

  auto plain = std::make_unique<Screen>(*covered);
  box_outline(*plain);
  plain->flood_fill(100, 100, kFill, kFill);
  EXPECT_EQ(plain->pixel_at(70, 130), 0) << "the plain fill leaves the figure hollow";

  outline_and_fill(*covered, 100, 100, kFill, box_outline);
  int unfilled = 0;
  for (int y = 61; y < 140; ++y)
    for (int x = 61; x < 140; ++x) {
      const bool in_moon = std::hypot(x - 100, y - 100) <= 12.5;
      unfilled += !in_moon && covered->pixel_at(x, y) != kFill;
    }
  EXPECT_EQ(unfilled, 0) << "pixels of the figure around the moon left unfilled";
  EXPECT_EQ(covered->pixel_at(109, 100), stripe_before) << "the moon stays an island";
  EXPECT_EQ(covered->pixel_at(59, 100), 0) << "nothing outside the outline";
  EXPECT_EQ(covered->pixel_at(145, 145), 0);
  EXPECT_EQ(covered->pen().colour, kFill);
}

// A star lying across the outline: the fill stays inside the outline, and the pieces the star
// cuts the figure into are all filled.
TEST(FigureFill, AShapeAcrossTheOutlineNeitherLeaksNorCutsTheFill) {
  auto s = std::make_unique<Screen>();
  // A bar from inside the box through its left side, and the seed on it.
  s->draw_line(50, 100, 100, 100, kFill);
  s->draw_line(50, 101, 100, 101, kFill);
  outline_and_fill(*s, 100, 100, kFill, box_outline);
  EXPECT_EQ(s->pixel_at(80, 90), kFill) << "above the bar";
  EXPECT_EQ(s->pixel_at(80, 110), kFill) << "below the bar";
  EXPECT_EQ(s->pixel_at(139, 139), kFill);
  EXPECT_EQ(s->pixel_at(55, 90), 0) << "outside the outline";
  EXPECT_EQ(s->pixel_at(200, 200), 0);
}

// ---- The two scenes over a range of clocks ---------------------------------------------------

// FNV-1a over everything a set-up leaves behind for the rest of the battle. A zero byte only
// multiplies by the prime, so a run of them, most of a black screen, is one multiplication by
// the prime's power: the same value at a fraction of the time.
struct Digest {
  static constexpr std::uint64_t kPrime = 1099511628211ull;
  std::uint64_t value = 1469598103934665603ull;
  static std::uint64_t prime_to(std::size_t n) {
    std::uint64_t power = 1, square = kPrime;
    for (; n != 0; n >>= 1, square *= square)
      if (n & 1) power *= square;
    return power;
  }
  void add(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n;) {
      if (p[i] != 0) {
        value = (value ^ p[i++]) * kPrime;
        continue;
      }
      const std::size_t start = i;
      for (std::uint64_t word = 0; i + 8 <= n; i += 8) {  // eight bytes at a time
        std::memcpy(&word, p + i, 8);
        if (word != 0) break;
      }
      while (i < n && p[i] == 0) ++i;
      value *= prime_to(i - start);
    }
  }
  template <class T>
  void add(const T& v) {
    add(&v, sizeof v);
  }
};

void add_set_up(Digest& d, TestGame& t) {
  const Screen& screen = t.p.screen;
  d.add(screen.pixels().data(), screen.pixels().size());
  d.add(screen.text_shadow().data(), screen.text_shadow().size());
  d.add(screen.pen().x);
  d.add(screen.pen().y);
  d.add(screen.pen().colour);
  d.add(screen.pen().turn_angle);
  d.add(t.g.s.ship(Side::left).y);
  d.add(t.g.s.ship(Side::right).y);
  d.add(t.g.s.impact_radius);
  d.add(t.g.s.y_max);
  d.add(t.p.random.random_unit());  // where the generator stands
}

constexpr long kFirstTick = 655'200;  // 10:00:00
constexpr long kTicks = 1500;

// The set-up of `scenario` at the middle of a clock tick.
std::unique_ptr<TestGame> set_up_at(int scenario, long tick) {
  auto t = std::make_unique<TestGame>((static_cast<double>(tick) + 0.5) / 18.2);
  t->g.s.scenario = scenario;
  set_up_scenario(t->g);
  return t;
}

// The planet, once filled, covers the left half of its disc (the shadow lies on the right) in
// one colour, blue moons on it included; only crystals and moons' stripes may show through.
bool planet_filled(const TestGame& t) {
  std::array<int, 16> count{};
  int inside = 0;
  for (int y = 90; y <= 270; ++y)
    for (int x = 230; x < 320; ++x) {
      if (std::hypot(x - 320, y - 180) > 90) continue;
      ++inside;
      ++count[static_cast<std::size_t>(t.pixel(x, y))];
    }
  const auto most = std::max_element(count.begin() + 1, count.end());
  return *most * 10 >= inside * 9;
}

// The crescent, once filled, is the only solid 5 x 5 block of yellow in the scene; stars, the
// moon's arcs and a yellow tower are all thin lines.
bool crescent_filled(const TestGame& t) {
  for (int y = 55; y < 150; ++y)
    for (int x = 95; x < 395; ++x) {
      bool solid = true;
      for (int dy = 0; dy < 5 && solid; ++dy)
        for (int dx = 0; dx < 5 && solid; ++dx) solid = t.pixel(x + dx, y + dy) == 14;
      if (solid) return true;
    }
  return false;
}

struct FigureScene {
  int scenario;
  bool (*filled)(const TestGame&);
  std::uint64_t clear_digest;    // every set-up of the range whose seed is clear, as always drawn
  std::set<long> covered;        // ticks of the range whose seed the backdrop covers
  std::set<long> covered_later;  // a few more, after the range
  std::uint64_t covered_digest;  // the covered set-ups of the range, as now filled
};

const FigureScene kFigureScenes[] = {
    {1,
     planet_filled,
     0x1a107ccfdf92c4edull,
     // The planet's seed lies on a blue moon; hollow where the planet itself is blue (p = 1).
     {655225, 655239, 655434, 655482, 655506, 655511, 655522, 655684, 655685, 655701, 655774,
      655903, 656247, 656447, 656480, 656571, 656593, 656625},
     {657633, 657718, 657746, 657751, 657886, 657932},
     0xe3a5b950ab9b42b8ull},
    {10,
     crescent_filled,
     0x383cbc428efc33b0ull,
     // A yellow twinkle star lies on the crescent's seed.
     {655381},
     {657459, 657899, 658064},
     0xf0aa1ab2178ae981ull},
};

void PrintTo(const FigureScene& scene, std::ostream* out) {
  *out << "scenario " << scene.scenario;
}

class FigureFillScenes : public ::testing::TestWithParam<FigureScene> {};

TEST_P(FigureFillScenes, ClearSeedsDrawAsBeforeAndCoveredOnesAreFilled) {
  const FigureScene& scene = GetParam();
  Digest clear, covered;
  for (long tick = kFirstTick; tick < kFirstTick + kTicks; ++tick) {
    auto t = set_up_at(scene.scenario, tick);
    if (!scene.covered.contains(tick)) {
      add_set_up(clear, *t);
      continue;
    }
    add_set_up(covered, *t);
    if (!scene.filled(*t)) {
      ADD_FAILURE() << "the figure is hollow at tick " << tick;
      t->save_png("hollow_figure_" + std::to_string(tick));
    }
  }
  EXPECT_EQ(clear.value, scene.clear_digest) << std::hex << clear.value;
  EXPECT_EQ(covered.value, scene.covered_digest) << std::hex << covered.value;
  for (long tick : scene.covered_later)
    EXPECT_TRUE(scene.filled(*set_up_at(scene.scenario, tick))) << "tick " << tick;
}

INSTANTIATE_TEST_SUITE_P(BothFigures, FigureFillScenes, ::testing::ValuesIn(kFigureScenes),
                         [](const auto& info) {
                           return "scenario_" + std::to_string(info.param.scenario);
                         });

}  // namespace
}  // namespace vx::test
