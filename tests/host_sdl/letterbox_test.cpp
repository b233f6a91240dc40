// The picture's place on displays of every shape.
#include "host/sdl/letterbox.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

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

}  // namespace
}  // namespace vx
