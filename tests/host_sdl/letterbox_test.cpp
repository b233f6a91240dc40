// The picture's place on displays of every shape.
#include "host/sdl/letterbox.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// At 1920 x 1080 the scale is 2, giving 1280 x 960 with 320 left at each side and 60 above and
// below. 1279 x 959 just misses 2 and stays at 1. Below 640 x 480 the picture shrinks to fit, its
// size cut down to whole pixels: a height of 200 gives 266.67, so 266 wide. Empty or negative
// sizes still give a picture of one pixel.
TEST(Letterbox, LargestWholeScaleCentredOrAsLargeAsFits) {
  struct Case {
    int w, h;
    PixelRect expected;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 1024, {0, 32, 1280, 960}},
      {1920, 1080, {320, 60, 1280, 960}},
      {3840, 2160, {640, 120, 2560, 1920}},
      {1279, 959, {319, 239, 640, 480}},
      {2560, 1080, {640, 60, 1280, 960}},
      {320, 480, {0, 120, 320, 240}},
      {640, 200, {187, 0, 266, 200}},
      {0, 0, {0, 0, 1, 1}},
      {-5, 100, {0, 49, 1, 1}},
  };
  for (const Case& c : cases) {
    const PixelRect r = letterbox(c.w, c.h);
    EXPECT_EQ(r, c.expected) << c.w << " x " << c.h << " gave " << r.x << "," << r.y << " " << r.w
                             << " x " << r.h;
  }
}

// --scale fit: the largest picture of the game's shape, and the whole scale it is stepped down
// from (none where the picture is a whole scale already).
TEST(Letterbox, FitTakesTheLargestPictureAndTheWholeScaleAboveIt) {
  // At 1280 x 800 the width is 800 * 4 / 3 = 1066.67, rounded here to 1067, with 213 / 2 = 106 to
  // its left. That is 1.67 times the screen, so the whole scale above is 2. Where the picture is
  // smaller than the screen it is 1.
  struct Case {
    int w, h;
    PixelRect expected;
    int scale_above;
    bool whole;
  };
  const Case cases[] = {
      {1280, 800, {106, 0, 1067, 800}, 2, false},
      {1280, 1024, {0, 32, 1280, 960}, 2, true},
      {1920, 1080, {240, 0, 1440, 1080}, 3, false},
      {1366, 768, {171, 0, 1024, 768}, 2, false},
      {640, 480, {0, 0, 640, 480}, 1, true},
      {800, 600, {0, 0, 800, 600}, 2, false},
      {3840, 2160, {480, 0, 2880, 2160}, 5, false},
      {7680, 4320, {960, 0, 5760, 4320}, 9, true},
      {320, 200, {26, 0, 267, 200}, 1, false},
      {480, 640, {0, 140, 480, 360}, 1, false},
      {0, 0, {0, 0, 1, 1}, 1, false},
  };
  for (const Case& c : cases) {
    const PixelRect r = fit_place(c.w, c.h);
    EXPECT_EQ(r, c.expected) << c.w << " x " << c.h << " gave " << r.x << "," << r.y << " " << r.w
                             << " x " << r.h;
    EXPECT_EQ(whole_scale_above(r), c.scale_above) << c.w << " x " << c.h;
    EXPECT_EQ(at_whole_scale(r), c.whole) << c.w << " x " << c.h;
    EXPECT_EQ(picture_place(c.w, c.h, Scaling::fit), r);
    EXPECT_EQ(picture_place(c.w, c.h, Scaling::whole), letterbox(c.w, c.h));
  }
}

}  // namespace
}  // namespace vx
