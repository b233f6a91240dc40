// The window's default size from the desktop's usable area and the frame the window manager
// adds: nothing where none runs, so a bare 1280 x 1024 display takes a window of scale 2.
#include "host/sdl/window_frame.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(WindowFrame, TheWindowFitsWithTheRealFrame) {
  struct Case {
    int usable_w, usable_h;
    WindowFrame frame;
    int scale;
    int fit_w, fit_h;
  };
  const Case cases[] = {
      {1280, 1024, {}, 2, 1280, 960},        // no window manager
      {1280, 994, {0, 30}, 2, 1280, 960},    // a panel and a title bar still leave room
      {1280, 994, {8, 40}, 1, 1272, 954},    // a thick frame does not
      {1280, 800, {}, 1, 1067, 800},         // the handheld's display
      {1920, 1050, {0, 28}, 2, 1363, 1022},  // a desktop with a panel
      {3840, 2160, {}, 4, 2880, 2160},       // scale 4 of 1920 x 1440 fits; 5 does not
      {640, 480, {}, 1, 640, 480},           // exactly the game's screen
      {600, 400, {}, 1, 640, 480},           // smaller: never below the window's least size
      {640, 480, {10, 30}, 1, 640, 480},     // the frame takes the room: still the least size
      {0, 0, {}, 1, 640, 480},               // no usable area reported
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.usable_w << " x " << c.usable_h << ", frame "
                                      << c.frame.width << " x " << c.frame.height);
    EXPECT_EQ(largest_fitting_scale(c.usable_w, c.usable_h, c.frame), c.scale);
    const PixelRect fit = fitting_window(c.usable_w, c.usable_h, c.frame);
    EXPECT_EQ(fit.w, c.fit_w);
    EXPECT_EQ(fit.h, c.fit_h);
  }
}

}  // namespace
}  // namespace vx
