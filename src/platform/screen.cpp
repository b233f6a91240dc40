#include "platform/screen.h"

#include <algorithm>
#include <cmath>

#include "platform/screen_pixels.h"

// The screen itself: its pixels, text grid and pen, and clearing them. What draws on it lives
// in screen_text, screen_lines, screen_ellipse, screen_fill and screen_images.

namespace vx {

int rounded_pixel(float v) {
  if (std::isnan(v)) return -kFarPixel;
  return static_cast<int>(
      std::nearbyint(std::clamp(v, -static_cast<float>(kFarPixel), static_cast<float>(kFarPixel))));
}

int Pen::pixel_x() const {
  return clamp_pixel(x >> 8);
}
int Pen::pixel_y() const {
  return clamp_pixel(y >> 8);
}

Screen::Screen() = default;

void Screen::clear_screen() {
  pixels_.fill(0);
  shadow_.fill(0);
  // As on a PC, clearing the screen also homes the text cursor.
  cursor_row_ = 1;
  cursor_column_ = 1;
  changed();
}

}  // namespace vx
