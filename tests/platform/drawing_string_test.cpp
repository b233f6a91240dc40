#include "platform/drawing_string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace vx {
namespace {

constexpr int kW = kScreenWidth;

int at(const Screen& s, int x, int y) {
  return s.pixels()[y * kW + x];
}
int count(const Screen& s, int colour) {
  return static_cast<int>(std::count(s.pixels().begin(), s.pixels().end(), colour));
}

// A screen with the pen placed on (x, y), as the game does with a plot before its strings.
Screen pen_on(int x, int y) {
  Screen s;
  s.plot(x, y, 0);
  return s;
}

TEST(DrawingString, RankMarkIsASolidFourByFourSquare) {
  Screen s = pen_on(100, 50);
  run_drawing_string(s, "c8 ta0 d3 r3 u3 l3 bf1 p8,8");
  EXPECT_EQ(count(s, 8), 16);
  for (int y = 50; y <= 53; ++y)
    for (int x = 100; x <= 103; ++x) EXPECT_EQ(at(s, x, y), 8) << x << "," << y;
  EXPECT_EQ(s.pen().pixel_x(), 101);
  EXPECT_EQ(s.pen().pixel_y(), 51);
  EXPECT_EQ(s.pen().colour, 8);
}

TEST(DrawingString, TurnedMovesFollowTheTurnAngleCounterclockwise) {
  Screen s = pen_on(100, 100);
  run_drawing_string(s, "c4 ta90 u10");
  EXPECT_EQ(count(s, 4), 11);
  for (int x = 90; x <= 100; ++x) EXPECT_EQ(at(s, x, 100), 4) << x;
  EXPECT_EQ(s.pen().pixel_x(), 90);
  EXPECT_EQ(s.pen().pixel_y(), 100);

  // e5 turned by 315 degrees points straight right, 5 * sqrt 2 long; the colour is set after
  // the angle's number ends at the letter.
  Screen t = pen_on(200, 200);
  run_drawing_string(t, "ta 315c5e5");
  EXPECT_EQ(t.pen().turn_angle, 315);
  EXPECT_EQ(t.pen().colour, 5);
  EXPECT_EQ(count(t, 5), 8);
  for (int x = 200; x <= 207; ++x) EXPECT_EQ(at(t, x, 200), 5) << x;
}

TEST(DrawingString, EquivalentAnglesDrawAlike) {
  const std::pair<const char*, const char*> same[] = {
      {"c3 ta-260 e6", "c3 ta100 e6"}, {"c3 ta360 e6 u4", "c3 ta0 e6 u4"},
      {"c3 ta-30 u 3", "c3 ta330 u3"}, {"C3 TA 30 U1 0", "c3ta30u10"},
      {"c3\tta+45 f 7", "c3 ta45 f7"}, {"c3 ta-360 d2", "c3 ta0 d2"},
  };
  for (auto [a, b] : same) {
    Screen sa = pen_on(300, 200), sb = pen_on(300, 200);
    run_drawing_string(sa, a);
    run_drawing_string(sb, b);
    EXPECT_TRUE(sa.pixels() == sb.pixels()) << a << " | " << b;
    EXPECT_EQ(sa.pen().x, sb.pen().x) << a;
    EXPECT_EQ(sa.pen().y, sb.pen().y) << a;
    EXPECT_EQ(sa.pen().turn_angle, sb.pen().turn_angle) << a;
    EXPECT_GT(count(sa, 3), 2) << a;
  }
}

TEST(DrawingString, BlankPrefixSkipsOneMoveAndAMoveWithoutNumberIsOnePixel) {
  Screen s = pen_on(50, 50);
  run_drawing_string(s, "c2 blr5");
  EXPECT_EQ(count(s, 2), 6);
  for (int x = 49; x <= 54; ++x) EXPECT_EQ(at(s, x, 50), 2) << x;
  EXPECT_EQ(s.pen().pixel_x(), 54);

  Screen t = pen_on(50, 50);
  run_drawing_string(t, "c2 u");  // a move at the end of the text
  EXPECT_EQ(at(t, 50, 49), 2);
  EXPECT_EQ(count(t, 2), 2);
}

TEST(DrawingString, PaintFillsAtThePenWithoutMovingIt) {
  Screen s;
  s.draw_box(10, 10, 20, 20, 12);
  s.plot(15, 15, 0);
  run_drawing_string(s, "p 12, 12");
  EXPECT_EQ(count(s, 12), 11 * 11);
  EXPECT_EQ(s.pen().pixel_x(), 15);
  EXPECT_EQ(s.pen().pixel_y(), 15);
  EXPECT_EQ(s.pen().colour, 12);

  // A different border: the fill runs up to colour 12 and paints over colour 0.
  Screen t;
  t.draw_box(10, 10, 20, 20, 12);
  t.plot(15, 15, 0);
  run_drawing_string(t, "P3,12");
  EXPECT_EQ(count(t, 3), 9 * 9);
  EXPECT_EQ(t.pen().colour, 3);

  // Off the screen nothing is painted, though the colour is taken.
  Screen u = pen_on(5, 5);
  run_drawing_string(u, "bl20 p6,6");
  EXPECT_EQ(count(u, 6), 0);
  EXPECT_EQ(u.pen().colour, 6);
}

// Moves keep their fractions: the pen's pixel after a chain of turned moves is the start pixel
// plus the sum of the turned steps, each rounded to 1/256, rounded half up.
TEST(DrawingString, TurnedMovesDoNotDriftAndStrokesDoNotPlaceThePen) {
  Screen s = pen_on(320, 240);
  const std::string moves = "ta30 u10 u10 u10 l7 ta 123 e3 g11 h2";
  run_drawing_string(s, moves);
  struct Move {
    int angle, dx, dy;
  } steps[] = {{30, 0, -10}, {30, 0, -10},   {30, 0, -10}, {30, -7, 0},
               {123, 3, -3}, {123, -11, 11}, {123, -2, -2}};
  std::int64_t x = 320 * 256 + 128, y = 240 * 256 + 128;
  for (const Move& m : steps) {
    const double a = m.angle * std::numbers::pi / 180;
    x += static_cast<std::int64_t>(std::nearbyint((m.dx * std::cos(a) + m.dy * std::sin(a)) * 256));
    y += static_cast<std::int64_t>(std::nearbyint((m.dy * std::cos(a) - m.dx * std::sin(a)) * 256));
  }
  EXPECT_EQ(s.pen().x, x);
  EXPECT_EQ(s.pen().y, y);

  Screen t = pen_on(10, 10);
  run_drawing_string(t, "r1");
  EXPECT_EQ(t.pen().x, 11 * 256 + 128);
}

TEST(DrawingString, PenCarriesOverBetweenCalls) {
  Screen s = pen_on(100, 100);
  run_drawing_string(s, "c9 ta90");
  run_drawing_string(s, "u5");
  run_drawing_string(s, "bd2 r1");
  EXPECT_EQ(at(s, 95, 100), 9);
  EXPECT_EQ(s.pen().pixel_x(), 97);
  EXPECT_EQ(s.pen().pixel_y(), 99);
  EXPECT_EQ(s.pen().colour, 9);
  EXPECT_EQ(s.pen().turn_angle, 90);
}

TEST(DrawingString, BadCommandsAndNumbersArePassedOverSafely) {
  const struct {
    const char* text;
    int colour;  // the pen's colour afterwards (it starts at 7)
    int angle;
  } cases[] = {
      {"c16", 7, 0},
      {"c-1", 7, 0},
      {"ta400", 7, 0},
      {"ta-361 c2", 2, 0},
      {"p5,", 7, 0},
      {"p5", 7, 0},
      {"p,5", 7, 0},
      {"p20,20", 7, 0},
      {"ta", 7, 0},
      {"c", 7, 0},
      {"t5 c3", 3, 0},
      {"zq!,;# c4", 4, 0},
      {"-", 7, 0},
      {"c 1 2", 12, 0},
      {"ta 9 0", 7, 90},
      {"x12 m3,4 n c1", 1, 0},
      {"u99999999999999999999999", 7, 0},
      {"ta99999999999999999999 c5", 5, 0},
      {"c5 b", 5, 0},
      {"", 7, 0},
  };
  for (const auto& c : cases) {
    // Exactly the text's bytes on the heap, so reading past its end would be caught.
    const std::string owned(c.text);
    const std::unique_ptr<char[]> bytes(new char[owned.size() + 1]);
    std::copy(owned.begin(), owned.end(), bytes.get());
    Screen s = pen_on(300, 300);
    s.pen().colour = 7;
    run_drawing_string(s, std::string_view(bytes.get(), owned.size()));
    EXPECT_EQ(s.pen().colour, c.colour) << c.text;
    EXPECT_EQ(s.pen().turn_angle, c.angle) << c.text;
  }
}

TEST(DrawingString, HugeMovesSaturateAndStayDrawable) {
  Screen s = pen_on(300, 300);
  run_drawing_string(s, "c1 r99999999999999");
  for (int x = 300; x < kW; ++x) ASSERT_EQ(at(s, x, 300), 1) << x;
  EXPECT_EQ(count(s, 1), kW - 300);
  run_drawing_string(s, "bl99999999999 bl99999999999 c2 r99999999999");
  for (int x = 0; x < kW; ++x) ASSERT_EQ(at(s, x, 300), 2) << x;
  run_drawing_string(s, "d99999999999 ta45 u99999999999 h99999999999 ta200 g99999999999");
  EXPECT_LT(std::abs(s.pen().pixel_x()), 1 << 24);
  EXPECT_LT(std::abs(s.pen().pixel_y()), 1 << 24);
}

}  // namespace
}  // namespace vx
