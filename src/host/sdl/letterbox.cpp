/*
 * Works out the centred rectangle for the game's picture, either at a whole scale or at the
 * largest fit. Output sides below 1 count as 1, so no returned side is zero.
 */
#include "host/sdl/letterbox.h"

#include <algorithm>

#include "host/host.h"

namespace vx {

PixelRect letterbox(int output_width, int output_height) {
  const int w = std::max(output_width, 1);
  const int h = std::max(output_height, 1);
  // The tighter side decides: 1920 x 1080 gives min(3, 2) = 2, so 1280 x 960 at (320, 60). Zero
  // means the output is smaller than the screen.
  const int scale = std::min(w / kScreenWidth, h / kScreenHeight);
  PixelRect r;
  if (scale >= 1) {
    r.w = kScreenWidth * scale;
    r.h = kScreenHeight * scale;
  } else if (static_cast<long>(w) * kScreenHeight <= static_cast<long>(h) * kScreenWidth) {
    r.w = w;
    r.h = std::max(1, w * kScreenHeight / kScreenWidth);
  } else {
    r.h = h;
    r.w = std::max(1, h * kScreenWidth / kScreenHeight);
  }
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

PixelRect fit_place(int output_width, int output_height) {
  const long w = std::max(output_width, 1);
  const long h = std::max(output_height, 1);
  PixelRect r;
  // Rounded to the nearest: a side rounded up never passes the display's, which is whole.
  if (w * kScreenHeight <= h * kScreenWidth) {
    r.w = static_cast<int>(w);
    r.h = static_cast<int>(
        std::max(1L, (2 * w * kScreenHeight + kScreenWidth) / (2L * kScreenWidth)));
  } else {
    r.h = static_cast<int>(h);
    // Adding half the divisor rounds: at height 800, 1024480 / 960 gives 1067, where plain
    // division gives 1066.
    r.w = static_cast<int>(
        std::max(1L, (2 * h * kScreenWidth + kScreenHeight) / (2L * kScreenHeight)));
  }
  r.x = static_cast<int>((w - r.w) / 2);
  r.y = static_cast<int>((h - r.h) / 2);
  return r;
}

PixelRect picture_place(int output_width, int output_height, Scaling scaling) {
  return scaling == Scaling::fit ? fit_place(output_width, output_height)
                                 : letterbox(output_width, output_height);
}

int whole_scale_above(const PixelRect& place) {
  // Division rounded up: a width of 1067 gives 1706 / 640 = 2, while exactly 640 stays 1.
  const int by_width = (std::max(place.w, 1) + kScreenWidth - 1) / kScreenWidth;
  const int by_height = (std::max(place.h, 1) + kScreenHeight - 1) / kScreenHeight;
  return std::max(by_width, by_height);
}

bool at_whole_scale(const PixelRect& place) {
  const int scale = place.w / kScreenWidth;
  // Both sides must match the same scale, so 1280 x 961 fails.
  return scale >= 1 && place.w == scale * kScreenWidth && place.h == scale * kScreenHeight;
}

}  // namespace vx
