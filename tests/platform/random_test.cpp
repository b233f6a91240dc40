/*
 * Checks that Random repeats its sequence from equal seeds, spreads its values and keeps scaled
 * draws from reaching their upper end, and that Clock turns the host's time of day into whole
 * ticks and rounded text. The last test joins the two: clock readings seed the generators, so two
 * seeds taken within one tick must give equal sequences. FakeHost supplies the time of day.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "fake_host.h"
#include "platform/clock.h"

namespace vx {
namespace {

// The largest float below 1, and so the hardest case for a draw.
constexpr float kLargestUnit = 1.0f - 0x1p-24f;

std::vector<float> sequence(Random& random, int n = 50) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.push_back(random.random_unit());
  return out;
}

TEST(Random, EveryRunStartsTheSameAndStaysInTheUnitInterval) {
  Random a, b;
  const std::vector<float> first = sequence(a, 10000);
  EXPECT_EQ(first, sequence(b, 10000));
  for (float r : first) {
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    ASSERT_EQ(r * 0x1p24f, std::floor(r * 0x1p24f));  // k / 2^24
  }
  // Leaves room for chance repeats: 10000 independent picks from 2^24 values would repeat about
  // three times.
  EXPECT_GT(std::set<float>(first.begin(), first.end()).size(), 9990u);
}

TEST(Random, ReseedRestartsFromTheValueAlone) {
  Random a, b;
  a.reseed(43200.0f);
  sequence(b, 7);  // b has moved on; the reseed forgets it
  b.reseed(43200.0f);
  EXPECT_EQ(sequence(a), sequence(b));

  Random c;
  // Floats near 43200 are 1/256 apart, so one tick of about 0.055 seconds still changes the seed.
  c.reseed(43200.0f + 1 / 18.2f);
  a.reseed(43200.0f);
  EXPECT_NE(sequence(a), sequence(c));

  // The two zeros compare equal but differ in their bits; the seed must not tell them apart.
  a.reseed(-0.0f);
  b.reseed(0.0f);
  EXPECT_EQ(sequence(a), sequence(b));
}

TEST(Random, ZeroSeedIsNotStuck) {
  Random random;
  random.reseed(0);
  const std::vector<float> values = sequence(random, 1000);
  EXPECT_GT(std::set<float>(values.begin(), values.end()).size(), 990u);
}

TEST(Random, DrawNeverReachesItsUpperEnd) {
  // The fault being guarded: the largest r plus 1 rounds up to 2 in single precision.
  ASSERT_EQ(kLargestUnit + 1.0f, 2.0f);
  struct Case {
    float r, a, b, drawn;
  };
  const Case cases[] = {
      {0.0f, 6, 1, 1},
      {0.5f, 6, 1, 4},
      {kLargestUnit, 6, 1, 6},
      {kLargestUnit, 1, 1, 1},
      {kLargestUnit, 3, 100, 102},
      {kLargestUnit, 2.5f, 0, 2},
      {kLargestUnit, -3, 1, -2},
      {0.0f, -3, 1, 1},
  };
  // With a 3 and b 100 the exact value is just under 103 and rounds to 103 in a float, yet 102
  // must be drawn.
  for (const Case& c : cases) {
    EXPECT_EQ(Random::draw_from(c.r, c.a, c.b), c.drawn) << c.r << " " << c.a << " " << c.b;
  }
}

TEST(Random, DieFacesAllComeUp) {
  Random random;
  std::array<int, 8> seen{};
  for (int i = 0; i < 6000; ++i) {
    const float face = random.draw(6, 1);
    ASSERT_GE(face, 1.0f);
    ASSERT_LE(face, 6.0f);
    ++seen[static_cast<int>(face)];
  }
  for (int face = 1; face <= 6; ++face) EXPECT_GT(seen[face], 800) << face;
}

TEST(Clock, CountsWholeTicks) {
  test::FakeHost host;
  Clock clock(host);
  const std::pair<double, float> cases[] = {
      {0.0, 0.0f},
      {0.05, 0.0f},  // not yet a whole tick
      {0.06, static_cast<float>(1 / 18.2)},
      {43200.03, 43200.0f},
      {86399.99, static_cast<float>(1572479 / 18.2)},
  };
  // At 18.2 ticks a second, 0.06 seconds is 1.09 ticks and counts as one.
  for (auto [time_of_day, expected] : cases) {
    host.set_time_of_day(time_of_day);
    EXPECT_EQ(clock.seconds_since_midnight(), expected) << time_of_day;
  }
}

TEST(Clock, TextIsRoundedToTheSecond) {
  test::FakeHost host;
  Clock clock(host);
  // 86399.6 rounds up to a full day, which wraps to midnight.
  const std::pair<double, const char*> cases[] = {
      {0.0, "00:00:00"},     {3661.4, "01:01:01"},  {3661.5, "01:01:02"},
      {45296.0, "12:34:56"}, {86399.6, "00:00:00"},
  };
  for (auto [time_of_day, expected] : cases) {
    host.set_time_of_day(time_of_day);
    EXPECT_EQ(clock.clock_text(), expected) << time_of_day;
  }
}

TEST(Clock, ReseedsWithinOneTickGiveTheSameSequence) {
  test::FakeHost host;
  Clock clock(host);
  Random a, b;
  host.set_time_of_day(43200.001);
  a.reseed(clock.seconds_since_midnight());
  host.set_time_of_day(43200.05);
  b.reseed(clock.seconds_since_midnight());
  EXPECT_EQ(sequence(a), sequence(b));
}

}  // namespace
}  // namespace vx
