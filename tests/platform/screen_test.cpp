/*
 * Checks Screen by drawing on it and reading back the pixels, the pen, the text grid and the
 * generation counter. Many tests work out the expected picture a second way, from the ideal curve,
 * a nearer line or the font rows, and compare pixel by pixel, with a tolerance where rounding
 * leaves a choice. gtest builds a new fixture for each test, so no drawing carries over between
 * tests; a test that needs several clean starts makes its own Screen objects or calls
 * clear_screen.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/headless/png_writer.h"
#include "platform/font.h"

namespace vx {
namespace {

constexpr int kW = kScreenWidth;
constexpr int kH = kScreenHeight;

// A blank screen; a failing test leaves a picture of it next to the test log.
class ScreenTest : public ::testing::Test {
 protected:
  // Runs before the fixture is destroyed, so the screen still holds what the test drew. It saves
  // the fixture's screen; a test that draws on a local Screen leaves no picture of that one.
  void TearDown() override {
    if (!HasFailure()) return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Names of parameterised tests contain slashes, which would be taken for directories in the
    // file name.
    for (char& c : name)
      if (c == '/') c = '_';
    write_indexed_png(name + ".png", screen.pixels());
  }

  // Rows are stored one after another, so y is scaled by the width. There is no range check here:
  // callers must stay on the screen, or use pixel_at, which answers -1 outside it.
  int at(int x, int y) const { return screen.pixels()[y * kW + x]; }
  int count(int colour) const {
    int n = 0;
    for (std::uint8_t p : screen.pixels()) n += p == colour;
    return n;
  }

  Screen screen;
};

struct PixelBox {
  // Starts inside out, so the first pixel found sets all four sides. A box that met no pixel keeps
  // left 640 and right -1, and so passes for lying inside any other box.
  int left = kW, top = kH, right = -1, bottom = -1;
};
PixelBox box_of(const Screen& s, int colour) {
  PixelBox b;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (s.pixels()[y * kW + x] == colour) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
      }
  return b;
}

// ---- Coordinates and the pen ------------------------------------------------------------------

TEST(ToPixel, RoundsHalvesToEvenAndClampsEverythingElse) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(to_pixel(0.5f), 0);
  EXPECT_EQ(to_pixel(1.5f), 2);
  EXPECT_EQ(to_pixel(2.5f), 2);
  EXPECT_EQ(to_pixel(-0.5f), 0);
  EXPECT_EQ(to_pixel(-1.5f), -2);
  EXPECT_EQ(to_pixel(2.49f), 2);
  EXPECT_EQ(to_pixel(639.6f), 640);
  // The exact clamp value is left open. It has to lie far outside the screen so that later
  // clipping drops it, and NaN may go to either side.
  for (float v : {inf, -inf, nan, 1e30f, -1e30f}) {
    const int p = to_pixel(v);
    EXPECT_TRUE(p < -100000 || p > 100000) << v;
  }
  EXPECT_GT(to_pixel(1e30f), 0);
  EXPECT_LT(to_pixel(-inf), 0);
}

TEST_F(ScreenTest, PlotRoundsHalvesToEven) {
  screen.plot(0.5f, 0.5f, 4);
  screen.plot(1.5f, 1.5f, 5);
  EXPECT_EQ(at(0, 0), 4);
  EXPECT_EQ(at(2, 2), 5);
  EXPECT_EQ(at(1, 1), 0);
  // Two changed pixels in all: neither plot touched a neighbour.
  EXPECT_EQ(count(0), kW * kH - 2);
}

TEST_F(ScreenTest, EveryGraphicsOperationPlacesThePenOnItsPointWithItsColour) {
  struct Case {
    const char* what;
    void (*draw)(Screen&);
    int x, y, colour;
  } cases[] = {
      {"plot", [](Screen& s) { s.plot(10.4f, 20.6f, 3); }, 10, 21, 3},
      {"plot in the text colour", [](Screen& s) { s.plot(7, 8); }, 7, 8, 6},
      {"line", [](Screen& s) { s.draw_line(1, 2, 30.5f, 40, 9); }, 30, 40, 9},
      {"box", [](Screen& s) { s.draw_box(50, 60, 5, 6, 11); }, 5, 6, 11},
      {"filled box", [](Screen& s) { s.fill_box(50, 60, 70, 65, 12); }, 70, 65, 12},
      {"ellipse", [](Screen& s) { s.draw_ellipse(100, 120, 5, 13); }, 100, 120, 13},
      {"arc", [](Screen& s) { s.draw_ellipse(100, 120, 5, 13, 1.0f, 2.0f, 0.5f); }, 100, 120, 13},
      {"fill", [](Screen& s) { s.flood_fill(200, 210, 14); }, 200, 210, 14},
      {"fill off the screen", [](Screen& s) { s.flood_fill(-20, 900, 2, 3); }, -20, 900, 2},
  };
  // The expected point is the second end of a line, the second corner of a box, the centre of an
  // ellipse or arc, and the seed of a fill, even one that paints nothing. For the fill off the
  // screen the pen takes the fill colour 2, not the border colour 3.
  for (const Case& c : cases) {
    Screen s;
    s.set_text_colour(6);
    // Set beforehand to show that drawing leaves the turn angle alone.
    s.pen().turn_angle = 45;
    c.draw(s);
    // The pen counts 256 units to a pixel and rests on the pixel's centre, hence the 128. For x
    // -20 that is -4992 units, or -19.5 pixels, so pixel_x must round down to get -20; cutting
    // towards zero would give -19.
    EXPECT_EQ(s.pen().x, std::int64_t{c.x} * 256 + 128) << c.what;
    EXPECT_EQ(s.pen().y, std::int64_t{c.y} * 256 + 128) << c.what;
    EXPECT_EQ(s.pen().pixel_x(), c.x) << c.what;
    EXPECT_EQ(s.pen().colour, c.colour) << c.what;
    EXPECT_EQ(s.pen().turn_angle, 45) << c.what;
  }
}

TEST_F(ScreenTest, PixelAtReadsWithoutMovingThePenAndIsMinusOneOffTheScreen) {
  screen.plot(639, 479, 9);
  const Pen before = screen.pen();
  // The source hands out a pointer to the live counter, so the value is copied here for the
  // comparison at the end.
  const std::uint64_t generation = *screen.source().generation;
  EXPECT_EQ(screen.pixel_at(639, 479), 9);
  EXPECT_EQ(screen.pixel_at(639.4f, 478.6f), 9);
  EXPECT_EQ(screen.pixel_at(0, 0), 0);
  // The first four points lie one pixel outside the left, right, top and bottom edges.
  for (auto [x, y] : {std::pair{-1.0f, 0.0f}, {640, 0}, {0, -1}, {0, 480}, {1e30f, 5}}) {
    EXPECT_EQ(screen.pixel_at(x, y), -1) << x << "," << y;
  }
  EXPECT_EQ(screen.pixel_at(std::numeric_limits<float>::quiet_NaN(), 3), -1);
  EXPECT_EQ(screen.pen().x, before.x);
  EXPECT_EQ(screen.pen().y, before.y);
  EXPECT_EQ(*screen.source().generation, generation);
}

TEST_F(ScreenTest, DrawingBumpsTheGeneration) {
  std::uint64_t last = *screen.source().generation;
  // Compares with the value at the previous call and then remembers the new one, so each check
  // covers just the drawing done since the last. The counter has to change; by how much is left
  // open.
  const auto bumped = [&] {
    const std::uint64_t now = *screen.source().generation;
    const bool changed = now != last;
    last = now;
    return changed;
  };
  screen.plot(1, 1, 1);
  EXPECT_TRUE(bumped());
  screen.fill_box(0, 0, 5, 5, 2);
  EXPECT_TRUE(bumped());
  screen.flood_fill(100, 100, 3);
  EXPECT_TRUE(bumped());
  screen.print_text("A", false);
  EXPECT_TRUE(bumped());
  screen.put_image(10, 10, screen.save_rect(0, 0, 3, 3), PutMode::exclusive_or);
  EXPECT_TRUE(bumped());
  screen.clear_screen();
  EXPECT_TRUE(bumped());
}

// ---- Lines and boxes -------------------------------------------------------------------------

TEST_F(ScreenTest, LineIncludesBothEndsAndStepsOnePixelPerColumn) {
  screen.draw_line(10, 20, 30, 27, 5);
  EXPECT_EQ(at(10, 20), 5);
  EXPECT_EQ(at(30, 27), 5);
  EXPECT_EQ(count(5), 21);
  for (int x = 10; x <= 30; ++x) {
    int hits = 0;
    for (int y = 15; y <= 32; ++y) {
      if (at(x, y) == 5) {
        ++hits;
        // The ideal height may fall halfway between two rows: at x 20 it is 23.5, and both 23 and
        // 24 pass. The count of hits makes sure that just one of them is drawn.
        EXPECT_LE(std::fabs(y - (20 + 7.0 * (x - 10) / 20)), 0.5) << x;
      }
    }
    EXPECT_EQ(hits, 1) << x;
  }
}

// A line from far off the screen takes, where it crosses the screen, exactly the steps of the
// same line between two nearer points of it.
TEST_F(ScreenTest, ClippedLinesPickTheSamePixelsAsUnclippedOnes) {
  struct Case {
    int x1, y1, x2, y2;  // a line from edge to edge, or beyond
    int k;               // how many times its length the far-off version reaches out, both ways
  } cases[] = {{0, 100, 639, 300, 1500},
               {300, 0, 200, 479, 1000},
               {-5, -7, 650, 480, 1500},
               {639, 0, 0, 479, 1000},
               {0, 5, 639, 6, 1600}};
  for (const Case& c : cases) {
    Screen near_screen, far_screen;
    near_screen.line_pixels(c.x1, c.y1, c.x2, c.y2, 7);
    const int dx = c.x2 - c.x1, dy = c.y2 - c.y1;
    // Whole multiples of dx and dy are added, so the far line runs exactly through both near ends
    // and its steps repeat with the same phase. The first case starts at x 0 - 1500 * 639 =
    // -958500. Clipping that restarted the line from a rounded point on the screen's edge could
    // shift the steps and change pixels.
    far_screen.line_pixels(c.x1 - c.k * dx, c.y1 - c.k * dy, c.x2 + c.k * dx, c.y2 + c.k * dy, 7);
    // Keeps two blank screens from passing as equal; the steepest case here still covers 480 rows.
    EXPECT_GT(std::count(near_screen.pixels().begin(), near_screen.pixels().end(), 7), 400);
    EXPECT_TRUE(near_screen.pixels() == far_screen.pixels()) << c.x1 << "," << c.y1;
  }
}

TEST_F(ScreenTest, HugeAndNonFiniteCoordinatesAreClippedSafely) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  screen.draw_line(-1e30f, 240, 1e30f, 240, 3);
  for (int x = 0; x < kW; ++x) ASSERT_EQ(at(x, 240), 3) << x;
  EXPECT_EQ(count(3), kW);
  // The shapes in colours 4, 5 and 7 have no pixel check of their own. They have to return, and
  // those drawn after the bottom box must not disturb the colours counted at the end.
  screen.draw_line(-inf, -inf, inf, inf, 4);
  screen.draw_line(nan, 10, 20, nan, 4);
  screen.draw_box(-1e30f, -1e30f, 1e30f, 1e30f, 5);
  screen.fill_box(-inf, 470, inf, inf, 6);
  screen.draw_ellipse(1e30f, 1e30f, 1e30f, 7);
  screen.draw_ellipse(320, 240, 1e30f, 7);
  screen.draw_ellipse(320, 240, inf, 7, -inf, nan, nan);
  screen.draw_ellipse(320, 240, nan, 7, 1.0f, 2.0f, inf);
  // Centred a million pixels to the left, this arc reaches the screen as a vertical line at
  // x 100 from its start at angle 0 upwards; what lies below was left out by its end at 6.28.
  screen.draw_ellipse(-1e6f, 240, 1e6f + 100, 8, 0.0f, 6.28f, 1.0f);
  screen.flood_fill(1e30f, nan, 9);
  screen.plot(inf, -inf, 10);
  screen.put_image(1e30f, -1e30f, screen.save_rect(-inf, -inf, inf, inf), PutMode::copy);
  EXPECT_EQ(count(6), kW * 10);  // the filled box is clipped to the bottom rows
  for (int y = 0; y <= 240; ++y) ASSERT_EQ(at(100, y), 8) << y;
  // Rows 0 to 240 make 241 pixels, so the count also shows that nothing was drawn below the arc's
  // start.
  EXPECT_EQ(count(8), 241);
}

TEST_F(ScreenTest, BoxesIncludeTheirCornersInEitherOrder) {
  const std::pair<int, int> corners[][2] = {
      {{5, 6}, {9, 12}}, {{9, 12}, {5, 6}}, {{5, 12}, {9, 6}}, {{9, 6}, {5, 12}}};
  for (const auto& c : corners) {
    Screen s;
    s.fill_box(c[0].first, c[0].second, c[1].first, c[1].second, 2);
    // Drawn 100 columns to the right of the filled box, so that both fit on one screen without
    // overlapping.
    s.draw_box(c[0].first + 100, c[0].second, c[1].first + 100, c[1].second, 3);
    int filled = 0, outlined = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const int p = s.pixels()[y * kW + x];
        const bool in_box = y >= 6 && y <= 12;
        if (p == 2) {
          EXPECT_TRUE(in_box && x >= 5 && x <= 9);
          ++filled;
        }
        if (p == 3) {
          EXPECT_TRUE(in_box && x >= 105 && x <= 109);
          EXPECT_TRUE(x == 105 || x == 109 || y == 6 || y == 12);
          ++outlined;
        }
      }
    EXPECT_EQ(filled, 5 * 7);
    // Top and bottom rows give 5 pixels each. Each side is 7 high but shares its two end pixels
    // with those rows, which leaves another 5.
    EXPECT_EQ(outlined, 2 * 5 + 2 * 5);
  }
}

TEST_F(ScreenTest, FillBoxIsClippedToTheScreen) {
  screen.fill_box(-10, 475, 3, 600, 1);
  // Columns 0 to 3 and rows 475 to 479 are what remains on the screen.
  EXPECT_EQ(count(1), 4 * 5);
  screen.fill_box(700, 0, 650, 10, 2);
  // Both corners lie right of the screen. Clamping them to the last column instead of clipping
  // would leave a stripe there.
  EXPECT_EQ(count(2), 0);
}

// ---- Ellipses --------------------------------------------------------------------------------

struct EllipseCase {
  float r;
  float aspect;
};

std::string describe(const EllipseCase& c) {
  return "r " + std::to_string(c.r) + " aspect " + std::to_string(c.aspect);
}

// The given radius is the longer one and the aspect shortens the other: r 100 with aspect 2.5 is
// 40 wide and 100 high, with aspect 0.3 it is 100 wide and 30 high. This must agree with
// draw_ellipse, since the checks below measure against it.
double radius_x(const EllipseCase& c) {
  return c.aspect > 1 ? c.r / c.aspect : c.r;
}
double radius_y(const EllipseCase& c) {
  return c.aspect < 1 ? c.r * c.aspect : c.r;
}

// How far out a pixel lies, as a multiple of the ellipse (1 on the outline).
double reach(double dx, double dy, double rx, double ry) {
  return std::sqrt(dx * dx / (rx * rx) + dy * dy / (ry * ry));
}

TEST_F(ScreenTest, EllipseOutlinesAreSymmetricClosedAndOnTheCurve) {
  const EllipseCase cases[] = {{2.2f, 1},   {8.8f, 1},    {10, 1},     {22, 1},    {100, 1},
                               {1.6f, 1},   {10, 0.3f},   {100, 0.3f}, {10, 2.5f}, {22, 2.5f},
                               {100, 2.5f}, {3.5f, 0.3f}, {60.5f, 1},  {200, 1}};
  const int cx = 320, cy = 240;
  for (const EllipseCase& c : cases) {
    Screen s;
    s.draw_ellipse(cx, cy, c.r, 14, std::nullopt, std::nullopt, c.aspect);
    const double rx = radius_x(c), ry = radius_y(c);
    const PixelBox b = box_of(s, 14);
    // nearbyint rounds halves to even in the default rounding mode, as to_pixel does: the radius
    // 60.5 reaches 60 pixels out, not 61.
    EXPECT_EQ(b.right - cx, std::nearbyint(rx)) << describe(c);
    EXPECT_EQ(cx - b.left, std::nearbyint(rx)) << describe(c);
    EXPECT_EQ(cy - b.top, std::nearbyint(ry)) << describe(c);
    EXPECT_EQ(b.bottom - cy, std::nearbyint(ry)) << describe(c);
    for (int y = b.top; y <= b.bottom; ++y)
      for (int x = b.left; x <= b.right; ++x) {
        if (s.pixels()[y * kW + x] != 14) continue;
        // The centre is a whole pixel, so a mirror image falls exactly on a pixel: x 330 pairs
        // with 640 - 330 = 310.
        const int mx = 2 * cx - x, my = 2 * cy - y;
        ASSERT_EQ(s.pixels()[y * kW + mx], 14) << describe(c) << " mirror of " << x << "," << y;
        ASSERT_EQ(s.pixels()[my * kW + x], 14) << describe(c) << " mirror of " << x << "," << y;
        // Within a pixel and a half of the ideal curve, measured along the radius.
        const double k = reach(x - cx, y - cy, rx, ry);
        // Dividing the pixel's distance by k gives the curve's distance on the same ray, so this
        // is the gap between them. On a circle of radius 10, a pixel 11 away has k 1.1 and a gap
        // of 11 * (1 - 1 / 1.1) = 1.
        const double along = std::hypot(x - cx, y - cy) * std::fabs(1 - 1 / k);
        ASSERT_LE(along, 1.5) << describe(c) << " at " << x << "," << y;
      }
    // Filled from the centre, the inside is painted and nothing outside the outline.
    s.flood_fill(cx, cy, 1, 14);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const int p = s.pixels()[y * kW + x];
        const double k = reach(x - cx, y - cy, rx, ry);
        if (p == 1) {
          ASSERT_LT(k, 1) << describe(c) << " leaked to " << x << "," << y;
        }
        // Pixels near the outline may belong to it, so paint is demanded only deeper inside. With
        // radii 100 and 30 that means k below 28.5 / 30 = 0.95. When the shorter radius is under
        // 1.5 the bound is negative and no pixel is required.
        if (k * std::min(rx, ry) < std::min(rx, ry) - 1.5) {
          ASSERT_EQ(p, 1) << describe(c) << " unfilled at " << x << "," << y;
        }
      }
  }
}

TEST_F(ScreenTest, TinyCirclesAreADotOrItsFourNeighbours) {
  screen.draw_ellipse(100, 100, 0, 5);
  EXPECT_EQ(at(100, 100), 5);
  EXPECT_EQ(count(5), 1);
  screen.draw_ellipse(200, 100, 0.4f, 5);
  EXPECT_EQ(count(5), 2);

  screen.draw_ellipse(300, 300, 1, 6);
  // The centre stays empty, so the circle is a ring of four pixels touching at their corners.
  EXPECT_EQ(count(6), 4);
  for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
    EXPECT_EQ(at(300 + dx, 300 + dy), 6);
  // The game draws a dot as a circle of radius 1 filled from its centre: it stays a dot.
  screen.flood_fill(300, 300, 6);
  // Without a border colour the fill stops at its own colour, so the four neighbours hold it and
  // just the centre is added.
  EXPECT_EQ(count(6), 5);
}

// Whatever the radius, aspect and centre, a full outline holds its fill. Only a window a little
// larger than the ellipse is looked at: paint leaking out would have to cross its margin.
TEST_F(ScreenTest, FilledEllipsesNeverLeak) {
  const float aspects[] = {0.05f, 0.3f, 0.5f, 0.8f, 1.0f, 1.3f, 2.0f, 2.5f, 7.0f};
  // The second centre is fractional. The last two are so near the edges that larger outlines are
  // cut off, and there the screen's edge has to hold the paint.
  const std::pair<float, float> centres[] = {{320, 240}, {100.4f, 37.5f}, {3, 200}, {636, 477}};
  int fills = 0;
  // Grows by 13 percent and a little more each round: 1, 1.5, 2.07 and so on. Small radii, where
  // rounding shapes the outline most, are thus tried more densely than large ones.
  for (float r = 1; r < 90; r = r * 1.13f + 0.37f) {
    for (float aspect : aspects) {
      const EllipseCase shape{r, aspect};
      for (auto [x, y] : centres) {
        // The colours are reused in each round, so paint left from the previous shape would spoil
        // both boxes.
        screen.clear_screen();
        screen.draw_ellipse(x, y, r, 4, std::nullopt, std::nullopt, aspect);
        if (screen.pixel_at(x, y) == 4) continue;  // a flat outline may run through its centre
        screen.flood_fill(x, y, 2, 4);
        ++fills;
        const int cx = to_pixel(x), cy = to_pixel(y);
        const int wx = static_cast<int>(radius_x(shape)) + 4;
        const int wy = static_cast<int>(radius_y(shape)) + 4;
        PixelBox outline, painted;
        for (int py = std::max(cy - wy, 0); py <= std::min(cy + wy, kH - 1); ++py)
          for (int px = std::max(cx - wx, 0); px <= std::min(cx + wx, kW - 1); ++px) {
            PixelBox& b = at(px, py) == 4 ? outline : painted;
            // Background pixels get the painted box by the choice above, but are skipped here
            // before they can widen it.
            if (at(px, py) == 0) continue;
            b.left = std::min(b.left, px), b.right = std::max(b.right, px);
            b.top = std::min(b.top, py), b.bottom = std::max(b.bottom, py);
          }
        const std::string what =
            describe(shape) + " at " + std::to_string(x) + "," + std::to_string(y);
        // The four checks compare bounding boxes, not single pixels: paint that escaped into the
        // margin would push its box past the outline's.
        ASSERT_GE(painted.left, outline.left) << what;
        ASSERT_LE(painted.right, outline.right) << what;
        ASSERT_GE(painted.top, outline.top) << what;
        ASSERT_LE(painted.bottom, outline.bottom) << what;
      }
    }
  }
  // Flat outlines are skipped above, so this makes sure that enough of the more than 900
  // combinations were really filled.
  EXPECT_GT(fills, 400);
}

// The pixels of colour c, 8-connected to each other.
int eight_connected_pieces(const Screen& s, int colour) {
  // One flag per pixel, set when the pixel is put on the stack and not when it is taken off, so a
  // pixel is stacked at most once. The explicit stack avoids recursion that could go as deep as
  // the piece has pixels.
  std::vector<char> seen(kW * kH, 0);
  int pieces = 0;
  std::vector<int> stack;
  for (int start = 0; start < kW * kH; ++start) {
    if (seen[start] || s.pixels()[start] != colour) continue;
    ++pieces;
    stack.push_back(start);
    seen[start] = 1;
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      const int x = i % kW, y = i / kW;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          // Needed before the index is formed: x 640 in one row would otherwise count as x 0 of
          // the next and join pieces across the screen's edges.
          if (nx < 0 || ny < 0 || nx >= kW || ny >= kH) continue;
          const int j = ny * kW + nx;
          if (!seen[j] && s.pixels()[j] == colour) seen[j] = 1, stack.push_back(j);
        }
    }
  }
  return pieces;
}

TEST_F(ScreenTest, ArcsRunCounterclockwiseFromStartToEndAndIncludeBoth) {
  struct Arc {
    float r, start, end, aspect;
  } arcs[] = {
      {10, 1.5f, 3.3f, 1},  {10, 6.28f, 1.5f, 1}, {10, 3.0f, 4.8f, 1},     {10, 4.5f, 6.28f, 1},
      {20, 4.3f, 2.2f, 1},  {20, 1.0f, 5.0f, 1},  {24, 2.1f, 1.05f, 0.2f}, {16, 0, 3.2f, 1.5f},
      {120, 5.0f, 1.2f, 1}, {30, 0.2f, 0.3f, 1},  {10, 0, 6.28f, 1},       {40, 2, 3, 2.5f},
  };
  const int cx = 300, cy = 200;
  for (const Arc& a : arcs) {
    Screen s;
    s.draw_ellipse(cx, cy, a.r, 12, a.start, a.end, a.aspect);
    const double rx = a.aspect > 1 ? a.r / a.aspect : a.r;
    const double ry = a.aspect < 1 ? a.r * a.aspect : a.r;
    const std::string what = std::to_string(a.start) + ".." + std::to_string(a.end);
    for (float angle : {a.start, a.end}) {
      const int x = cx + static_cast<int>(std::nearbyint(rx * std::cos(angle)));
      // Rows grow downwards while angles run counterclockwise, so the sine is subtracted. For
      // radius 10 and angle 1.5 the end lies at 300 + 1, 200 - 10.
      const int y = cy - static_cast<int>(std::nearbyint(ry * std::sin(angle)));
      EXPECT_EQ(s.pixel_at(x, y), 12) << what << " end at angle " << angle;
    }
    // One piece means that the arc has no gaps, with pixels touching at a corner counted as
    // joined.
    EXPECT_EQ(eight_connected_pieces(s, 12), 1) << what;
    double span = a.end - a.start;
    // An end smaller than the start means that the arc passes through angle 0: from 6.28 to 1.5
    // the difference is -4.78, and a full turn more makes about 1.5.
    if (span < 0) span += 2 * std::numbers::pi;
    // Every pixel lies on the arc's side of the ellipse, within a pixel's worth of angle.
    for (int i = 0; i < kW * kH; ++i) {
      if (s.pixels()[i] != 12) continue;
      const int x = i % kW, y = i / kW;
      double angle = std::atan2((cy - y) / ry, (x - cx) / rx) - a.start;
      while (angle < 0) angle += 2 * std::numbers::pi;
      // A pixel and a half seen from the centre at the shorter radius: 0.15 radians for radius 10.
      const double slack = 1.5 / std::min(rx, ry);
      // Angles are measured from the start and brought to zero or above, so a pixel just before
      // the start shows up near a full turn. The second condition accepts those.
      EXPECT_TRUE(angle <= span + slack || angle >= 2 * std::numbers::pi - slack)
          << what << " stray pixel " << x << "," << y;
    }
  }
}

TEST_F(ScreenTest, AnArcWithOnlyAnEndStartsAtZero) {
  Screen from_zero;
  from_zero.draw_ellipse(100, 100, 30, 3, 0.0f, 2.0f);
  screen.draw_ellipse(100, 100, 30, 3, std::nullopt, 2.0f);
  EXPECT_EQ(screen.pixels(), from_zero.pixels());
  // These three points lie at angle 0, a quarter turn and a half turn. The half turn, 3.14, is
  // past the end at 2, so it stays blank.
  EXPECT_EQ(at(130, 100), 3);
  EXPECT_EQ(at(100, 70), 3);
  EXPECT_EQ(at(70, 100), 0);
}

// The arena's frame and its four rounded inner corners, each an arc filled from the corner.
TEST_F(ScreenTest, ArenaCornerFillsStayInTheirCorners) {
  screen.fill_box(10, 16, 635, 17, 7);  // the line under the help line
  screen.fill_box(0, 0, 9, 352, 7);
  screen.fill_box(632, 0, 640, 352, 7);
  screen.fill_box(0, 350, 640, 369, 7);
  // Counted before the corners are drawn, to show later that they added grey pixels.
  const int grey_frame = count(7);
  struct Corner {
    float cx, cy, start, end, seed_x, seed_y;
  } corners[] = {{19, 27, 1.5f, 3.3f, 11, 19},
                 {622, 27, 6.28f, 1.5f, 630, 19},
                 {19, 340, 3.0f, 4.8f, 11, 349},
                 {622, 340, 4.5f, 6.28f, 630, 349}};
  for (const Corner& c : corners) {
    // The arc closes its corner against the frame, whose colour it shares. For the first corner it
    // reaches x 19 - 10 = 9 and y 27 - 10 = 17, both already grey. Its angles run a little past
    // the quarter turn at both ends, so no gap is left where arc and frame meet.
    screen.draw_ellipse(c.cx, c.cy, 10, 7, c.start, c.end);
    screen.flood_fill(c.seed_x, c.seed_y, 7, 7);
  }
  // Each corner holds a few dozen grey pixels, all within the corner's square.
  int corner_pixels = 0;
  for (int y = 18; y <= 349; ++y)
    for (int x = 10; x <= 631; ++x) {
      if (at(x, y) != 7) continue;
      ++corner_pixels;
      const bool left = x <= 20, right = x >= 621, top = y <= 28, bottom = y >= 339;
      ASSERT_TRUE((left || right) && (top || bottom)) << "grey at " << x << "," << y;
    }
  // A square of side 10 less a quarter circle is about 100 - 79 = 21 pixels. The bounds of 10 and
  // 40 per corner apply to the sum of the four.
  EXPECT_GT(corner_pixels, 4 * 10);
  EXPECT_LT(corner_pixels, 4 * 40);
  EXPECT_GT(count(7), grey_frame);
  for (auto [x, y] : {std::pair{10, 18}, {631, 18}, {10, 349}, {631, 349}}) EXPECT_EQ(at(x, y), 7);
  for (auto [x, y] : {std::pair{19, 27}, {622, 27}, {19, 340}, {622, 340}, {320, 180}})
    EXPECT_EQ(at(x, y), 0);
}

// ---- Flood fill ------------------------------------------------------------------------------

TEST_F(ScreenTest, FloodFillPaintsThe4ConnectedAreaUpToTheBorder) {
  screen.draw_box(10, 10, 30, 30, 4);
  screen.plot(20, 20, 2);  // other colours inside are painted over
  screen.plot(21, 20, 1);  // and so is the fill colour itself
  screen.flood_fill(15, 15, 1, 4);
  // The inside runs from 11 to 29 both ways, 19 pixels. The outline keeps its 4 * 20 = 80.
  EXPECT_EQ(count(1), 19 * 19);
  EXPECT_EQ(at(20, 20), 1);
  EXPECT_EQ(at(9, 9), 0);
  EXPECT_EQ(count(4), 80);
}

TEST_F(ScreenTest, FloodFillDoesNotSlipThroughADiagonalWall) {
  screen.draw_line(50, 10, 70, 30, 4);  // one pixel per step, touching only at corners
  screen.draw_line(50, 10, 50, 30, 4);
  screen.draw_line(50, 30, 70, 30, 4);
  screen.flood_fill(52, 27, 1, 4);
  int painted = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (at(x, y) == 1) {
        ++painted;
        ASSERT_TRUE(x > 50 && y < 30 && x - 50 < y - 10) << x << "," << y;
      }
  // Row 12 has one pixel inside the triangle and each row down to 29 has one more: 1 + 2 + ... +
  // 18 = 171.
  EXPECT_EQ(painted, 19 * 18 / 2);
}

TEST_F(ScreenTest, FloodFillWithoutABorderColourStopsAtItsOwnColour) {
  screen.draw_box(100, 100, 120, 110, 6);
  screen.flood_fill(110, 105, 6);
  // The 19 by 9 inside joins the outline of the same colour, which makes the full 21 by 11 box.
  EXPECT_EQ(count(6), 21 * 11);
}

TEST_F(ScreenTest, FloodFillFromABorderPixelOrOffTheScreenPaintsNothing) {
  screen.draw_box(100, 100, 120, 110, 6);
  // A full copy, since the fills below must leave the whole picture as it was, not just the area
  // near their seeds.
  const Framebuffer before = screen.pixels();
  screen.flood_fill(100, 105, 2, 6);
  screen.flood_fill(-1, 5, 2, 6);
  screen.flood_fill(5, 480, 2, 6);
  EXPECT_EQ(screen.pixels(), before);
}

TEST_F(ScreenTest, FloodFillCoversTheWholeScreenAndAMaze) {
  // A comb of walls makes the fill run up and down through every tooth.
  for (int x = 2; x < kW; x += 4)
    screen.draw_line(x, x % 8 == 2 ? 0 : 1, x, x % 8 == 2 ? kH - 2 : kH - 1, 9);
  // The gaps alternate: the wall at x 2 covers rows 0 to 478 and is open at the bottom, the one at
  // x 6 covers rows 1 to 479 and is open at the top. The fill has to follow one winding path
  // through all the channels. This copy restores the comb for the second fill.
  const Framebuffer comb = screen.pixels();
  screen.flood_fill(0, 0, 3, 9);
  EXPECT_EQ(count(3) + count(9), kW * kH);
  screen.put_image(0, 0, Image{kW, kH, {comb.begin(), comb.end()}}, PutMode::copy);
  screen.flood_fill(0, 0, 9);  // up to its own colour
  EXPECT_EQ(count(9), kW * kH);
  screen.clear_screen();
  // Border colour 12 appears nowhere on the screen, so only the screen's edges stop the fill.
  screen.flood_fill(639, 479, 5, 12);
  EXPECT_EQ(count(5), kW * kH);
}

// ---- Images ----------------------------------------------------------------------------------

TEST_F(ScreenTest, SavedRectanglesGoBackByCopyOrExclusiveOr) {
  screen.fill_box(10, 10, 14, 12, 5);
  screen.plot(12, 11, 3);
  // The corners are given in reverse order, yet the image is stored from its top left: the pixel
  // plotted at 12, 11 has offset 2, 1 and index 1 * 5 + 2 = 7.
  const Image image = screen.save_rect(14, 12, 10, 10);
  ASSERT_EQ(image.width, 5);
  ASSERT_EQ(image.height, 3);
  EXPECT_EQ(image.pixels[1 * 5 + 2], 3);

  screen.put_image(100, 200, image, PutMode::copy);
  EXPECT_EQ(at(100, 200), 5);
  EXPECT_EQ(at(102, 201), 3);
  screen.fill_box(300, 300, 310, 310, 6);
  screen.put_image(300, 300, image, PutMode::exclusive_or);
  // Exclusive or combines the colour numbers bit by bit: 6 with 5 gives 3. Putting the same image
  // again gives 3 with 5, which is 6, so the second put below restores the background.
  EXPECT_EQ(at(300, 300), 6 ^ 5);
  EXPECT_EQ(at(302, 301), 6 ^ 3);
  EXPECT_EQ(at(305, 300), 6);
  screen.put_image(300, 300, image, PutMode::exclusive_or);
  EXPECT_EQ(at(300, 300), 6);
  EXPECT_EQ(at(302, 301), 6);
}

TEST_F(ScreenTest, ImagesAreClippedOnBothWays) {
  screen.fill_box(0, 0, 639, 479, 2);
  const Image corner = screen.save_rect(-5, -5, 2, 3);  // only the part on the screen
  EXPECT_EQ(corner.width, 3);
  EXPECT_EQ(corner.height, 4);
  screen.clear_screen();
  screen.put_image(638, 477, corner, PutMode::copy);
  // Two columns, 638 and 639, and three rows, 477 to 479, fit on the screen.
  EXPECT_EQ(count(2), 2 * 3);
  screen.put_image(-2, -3, corner, PutMode::copy);
  // At -2, -3 just the image's last pixel, column 2 of row 3, lands on the screen, at 0, 0.
  EXPECT_EQ(count(2), 2 * 3 + 1 * 1);
  Image broken{10, 10, std::vector<std::uint8_t>(5, 1)};
  screen.put_image(0, 0, broken, PutMode::copy);  // fewer pixels than it claims: ignored
  EXPECT_EQ(count(2), 7);
}

// ---- Text ------------------------------------------------------------------------------------

TEST_F(ScreenTest, TextCellsAreWrittenWholeOverTheGraphics) {
  screen.fill_box(0, 0, 639, 479, 4);
  screen.move_text_cursor(3, 5);
  screen.set_text_colour(14);
  screen.print_text("A\x87", false);  // "Aç"
  const std::uint8_t glyphs[] = {'A', 0x87};
  for (int cell = 0; cell < 2; ++cell) {
    // Text rows and columns count from 1 and a cell is 8 by 16 pixels, so row 3, column 5 starts
    // at pixel 32, 32.
    const int left = (5 - 1 + cell) * 8, top = (3 - 1) * 16;
    for (int r = 0; r < 16; ++r)
      for (int b = 0; b < 8; ++b) {
        const bool ink = glyph_rows[glyphs[cell]][r] & (0x80 >> b);
        // Pixels without ink must turn to colour 0 rather than keep the box's colour 4: a cell
        // replaces its background too.
        ASSERT_EQ(at(left + b, top + r), ink ? 14 : 0) << cell << " row " << r << " bit " << b;
      }
  }
  EXPECT_EQ(at(4 * 8 - 1, 32), 4);
  EXPECT_EQ(at(6 * 8 + 8, 32), 4);
  EXPECT_EQ(screen.text_at(3, 5), 'A');
  EXPECT_EQ(screen.text_at(3, 6), 0x87);
  // Zero marks a cell that was never printed to; the two reads after this one show that rows
  // outside the grid answer the same.
  EXPECT_EQ(screen.text_at(3, 7), 0);
  EXPECT_EQ(screen.text_at(0, 5), 0);
  EXPECT_EQ(screen.text_at(31, 5), 0);
  EXPECT_EQ(screen.cursor_row(), 3);
  EXPECT_EQ(screen.cursor_column(), 7);

  screen.clear_screen();
  EXPECT_EQ(screen.text_at(3, 5), 0);
  EXPECT_EQ(count(0), kW * kH);
}

TEST_F(ScreenTest, PrintWrapsAfterColumn80AndNeverGoesBelowRow30) {
  screen.move_text_cursor(1, 79);
  screen.print_text("abc", false);
  EXPECT_EQ(screen.text_at(1, 79), 'a');
  EXPECT_EQ(screen.text_at(1, 80), 'b');
  EXPECT_EQ(screen.text_at(2, 1), 'c');
  screen.print_text("d", true);
  EXPECT_EQ(screen.text_at(2, 2), 'd');
  EXPECT_EQ(screen.cursor_row(), 3);
  EXPECT_EQ(screen.cursor_column(), 1);

  screen.move_text_cursor(30, 79);
  // The x and y fill columns 79 and 80. The z wraps to column 1 of the same row, since there is no
  // row 31, and the line end then returns to column 1 as well.
  screen.print_text("xyz", true);
  EXPECT_EQ(screen.text_at(30, 80), 'y');
  EXPECT_EQ(screen.text_at(30, 1), 'z');
  EXPECT_EQ(screen.cursor_row(), 30);
  EXPECT_EQ(screen.cursor_column(), 1);
  // 200 characters go round row 30 two and a half times. Row 29 stays empty, which shows that the
  // text is overwritten in place and not scrolled up.
  screen.print_text(std::string(200, 'q'), false);
  EXPECT_EQ(screen.cursor_row(), 30);
  EXPECT_EQ(screen.text_at(29, 80), 0);
}

TEST_F(ScreenTest, TheTextCursorIsClampedToTheGrid) {
  const struct {
    int row, column, want_row, want_column;
  } cases[] = {{0, 0, 1, 1}, {-5, 100, 1, 80}, {31, 81, 30, 80}, {12, 40, 12, 40}};
  for (const auto& c : cases) {
    // Row and column are clamped separately: -5, 100 becomes 1, 80.
    screen.move_text_cursor(c.row, c.column);
    EXPECT_EQ(screen.cursor_row(), c.want_row);
    EXPECT_EQ(screen.cursor_column(), c.want_column);
  }
}

// ---- The font --------------------------------------------------------------------------------

struct Extent {
  // Starts inside out like PixelBox, so a blank glyph keeps its bottom at -1.
  int top = 16, bottom = -1, left = 8, right = -1;
};
Extent extent_of(std::uint8_t c) {
  Extent e;
  for (int r = 0; r < 16; ++r)
    for (int b = 0; b < 8; ++b)
      if (glyph_rows[c][r] & (0x80 >> b)) {
        e.top = std::min(e.top, r), e.bottom = std::max(e.bottom, r);
        e.left = std::min(e.left, b), e.right = std::max(e.right, b);
      }
  return e;
}
bool ink(std::uint8_t c, int r, int b) {
  // The highest bit is the leftmost pixel. Rows must be 0 to 15 and bits 0 to 7; neither is
  // checked.
  return glyph_rows[c][r] & (0x80 >> b);
}

TEST(Font, CharactersLookLikeTheirCodePage437Selves) {
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(glyph_rows[219][r], 0xFF) << "full block row " << r;
    EXPECT_EQ(glyph_rows[' '][r], 0);
    EXPECT_EQ(glyph_rows[0][r], 0) << "byte 0 is blank";
  }
  // The cedilla hangs below the baseline where the plain letter has nothing.
  for (std::uint8_t c : {0x87, 0x80}) {
    const std::uint8_t plain = c == 0x87 ? 'c' : 'C';
    EXPECT_GT(extent_of(c).bottom, extent_of(plain).bottom) << int{c};
  }
  // ó carries an accent above a plain o; º is a raised small o with its bar.
  EXPECT_LT(extent_of(0xA2).top, extent_of('o').top);
  EXPECT_LT(extent_of(0xA7).bottom, extent_of('o').bottom);
  // The grave accent is a small mark at the top of the cell.
  EXPECT_LT(extent_of('`').bottom, 6);
  // ↑ and ↓ mirror each other top to bottom, → and ← left to right.
  const Extent up = extent_of(24), down = extent_of(25);
  const Extent right = extent_of(26), left = extent_of(27);
  // Equal heights are required first, because the loop below walks both arrows by the height of
  // one.
  ASSERT_EQ(up.bottom - up.top, down.bottom - down.top);
  // Rows are counted from each arrow's own top or bottom, so the two may sit at different heights
  // in their cells, but their columns must match exactly. The left and right pair below is
  // compared the other way round.
  for (int r = 0; r <= up.bottom - up.top; ++r)
    for (int b = 0; b < 8; ++b) EXPECT_EQ(ink(24, up.top + r, b), ink(25, down.bottom - r, b));
  ASSERT_EQ(right.right - right.left, left.right - left.left);
  for (int r = 0; r < 16; ++r)
    for (int b = 0; b <= right.right - right.left; ++b)
      EXPECT_EQ(ink(26, r, right.left + b), ink(27, r, left.right - b));
  EXPECT_GT(up.bottom - up.top, up.right - up.left);  // arrows point along their long side
  EXPECT_GT(right.right - right.left, right.bottom - right.top);
  // The tip of ↑ is on top: its first row is a single pixel.
  int tip = 0;
  for (int b = 0; b < 8; ++b) tip += ink(24, up.top, b);
  EXPECT_EQ(tip, 1);
}

}  // namespace
}  // namespace vx
