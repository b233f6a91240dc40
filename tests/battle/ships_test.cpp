#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "battle/ships.h"
#include "support/game_fixture.h"

namespace vx {
namespace {

using test::TestGame;

constexpr float kScales[] = {0.8f, 0.9f, 1.0f, 1.1f};

struct Census {
  int ship_pixels = 0;
  int other_pixels = 0;
  int farthest = 0;  // Chebyshev distance of the farthest non-black pixel from the reference
};

// Reads the framebuffer itself and passes over black rows whole: the every-angle test takes
// thousands of censuses.
Census take_census(const TestGame& t, int colour, int cx, int cy) {
  static constexpr std::array<std::uint8_t, kScreenWidth> kBlackRow{};
  Census c;
  for (int y = 0; y < kScreenHeight; ++y) {
    const auto row = t.p.screen.pixels().begin() + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
    if (std::equal(kBlackRow.begin(), kBlackRow.end(), row)) continue;
    for (int x = 0; x < kScreenWidth; ++x) {
      const int p = row[x];
      if (p == 0) continue;
      (p == colour ? c.ship_pixels : c.other_pixels)++;
      c.farthest = std::max(c.farthest, std::max(std::abs(x - cx), std::abs(y - cy)));
    }
  }
  return c;
}

TEST(Ships, HullLengthsAreExactProductsRoundedDown) {
  struct Case {
    float scale;
    int k;
    const char* text;
  } cases[] = {{0.9f, 20, " 17"}, {0.9f, 3, " 2"},    {1.1f, 20, " 22"},  {0.8f, 15, " 12"},
               {1.0f, 3, " 3"},   {0.99f, 16, " 15"}, {1.21f, 15, " 18"}, {1.1f, 5, " 5"}};
  for (const Case& c : cases) EXPECT_EQ(hull_length(c.scale, c.k), c.text) << c.scale << "x" << c.k;
  BattleState s;
  s.ship_scale = 0.9f;
  EXPECT_EQ(hull_length(side_scale(s, Side::right), 16), " 15");
}

// Every angle and scale: the fill stays inside the outline and erasing leaves nothing behind.
TEST(Ships, EveryAngleAndScaleFillsInsideAndErasesClean) {
  TestGame t;
  for (Side side : {Side::left, Side::right}) {
    const int colour = side == Side::left ? 15 : 9;
    for (float scale : kScales) {
      for (int angulo = -90; angulo <= 90; ++angulo) {
        t.p.screen.clear_screen();
        t.g.s.ship_scale = scale;
        ShipState& ship = t.g.s.ship(side);
        ship.x = 320;
        ship.y = 240;
        ship.angulo = static_cast<float>(angulo);
        draw_ship(t.g, side);
        const Census drawn = take_census(t, colour, 320, 240);
        ASSERT_LE(drawn.farthest, 45) << "fill escaped: side " << static_cast<int>(side)
                                      << " scale " << scale << " angulo " << angulo;
        ASSERT_GT(drawn.ship_pixels, 150);
        erase_ship(t.g, side);
        const Census erased = take_census(t, colour, 320, 240);
        ASSERT_EQ(erased.ship_pixels + erased.other_pixels, 0)
            << "left behind: side " << static_cast<int>(side) << " scale " << scale << " angulo "
            << angulo;
      }
    }
  }
}

TEST(Ships, LeftShipLooksLikeASaucerWithNacelles) {
  TestGame t;
  t.g.s.ship_scale = 1.0f;
  ShipState& ship = t.g.s.ship(Side::left);
  ship.x = 200;
  ship.y = 200;
  draw_ship(t.g, Side::left);
  EXPECT_EQ(t.pixel(200, 200), 15) << "saucer centre";
  EXPECT_EQ(t.pixel(202, 200), 4) << "red centre ring";
  EXPECT_EQ(t.pixel(208, 200), 0) << "black ring";
  EXPECT_EQ(t.pixel(205, 200), 15);
  EXPECT_EQ(t.pixel(222, 200), 0) << "outside the saucer";
  EXPECT_EQ(t.pixel(189, 200), 15) << "body behind the saucer";
  EXPECT_EQ(t.pixel(178, 192), 15) << "upper nacelle";
  EXPECT_EQ(t.pixel(178, 208), 15) << "lower nacelle";
  EXPECT_EQ(t.pixel(178, 200), 0) << "gap between the nacelles";
}

// A ship across an edge draws only its part on the screen: nothing wraps round to the far side
// of a row or off the top, a ship wholly off the screen leaves it black, and erasing takes away
// what was drawn.
TEST(Ships, DrawingIsClippedAtTheScreenEdges) {
  TestGame t;
  t.g.s.ship_scale = 1.1f;
  const struct {
    float x;
    bool seen;
  } cases[] = {{-200.0f, false}, {-5.0f, true}, {3.0f, true}, {636.0f, true}, {900.0f, false}};
  for (const auto& c : cases) {
    for (Side side : {Side::left, Side::right}) {
      const int colour = side == Side::left ? 15 : 9;
      t.p.screen.clear_screen();
      t.g.s.ship(side).x = c.x;
      t.g.s.ship(side).y = 2;
      draw_ship(t.g, side);
      const Census drawn = take_census(t, colour, static_cast<int>(c.x), 2);
      EXPECT_EQ(drawn.ship_pixels > 0, c.seen) << "side " << static_cast<int>(side) << " x " << c.x;
      EXPECT_LE(drawn.farthest, 45) << "side " << static_cast<int>(side) << " x " << c.x;
      erase_ship(t.g, side);
      const Census erased = take_census(t, colour, static_cast<int>(c.x), 2);
      EXPECT_EQ(erased.ship_pixels + erased.other_pixels, 0)
          << "left behind: side " << static_cast<int>(side) << " x " << c.x;
    }
  }
}

}  // namespace
}  // namespace vx
