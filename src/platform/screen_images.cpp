// Rectangles of pixels taken from the screen and put back.
#include "platform/screen.h"

#include <cstring>

#include "platform/screen_pixels.h"

namespace vx {

// Only the part of the rectangle that lies on the screen is taken.
Image Screen::save_rect(float x1, float y1, float x2, float y2) const {
  const int ax = to_pixel(x1), ay = to_pixel(y1);
  const int bx = to_pixel(x2), by = to_pixel(y2);
  const ClippedRect r = clipped_rect(ax, ay, bx, by);
  Image image;
  // A rectangle wholly off the screen leaves here, before its crossed edges could give a zero or
  // negative size.
  if (r.empty()) return image;
  // Both edges belong to the rectangle, so columns 10 to 12 make a width of 3.
  image.width = r.right - r.left + 1;
  image.height = r.bottom - r.top + 1;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (int y = r.top; y <= r.bottom; ++y)
    std::memcpy(&image.pixels[(y - r.top) * image.width], &pixels_[y * kScreenWidth + r.left],
                image.width);
  return image;
}

void Screen::put_image(float x, float y, const Image& image, PutMode mode) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height)
    return;
  // Held in 64 bits so that adding a very large image width or height below cannot overflow.
  const std::int64_t ox = to_pixel(x);
  const std::int64_t oy = to_pixel(y);
  const ClippedRect r = clipped_rect(ox, oy, ox + image.width - 1, oy + image.height - 1);
  for (std::int64_t sy = r.top; sy <= r.bottom; ++sy) {
    // Skips what the clipping cut off: with ox = -3 and r.left = 0, each row is read from its
    // fourth pixel.
    const std::uint8_t* src = &image.pixels[(sy - oy) * image.width + (r.left - ox)];
    std::uint8_t* dst = &pixels_[sy * kScreenWidth];
    for (std::int64_t sx = r.left; sx <= r.right; ++sx, ++src) {
      // Outside copy mode the pixels are XORed, so putting the same image twice restores the
      // colours: 5 ^ 3 = 6, then 6 ^ 3 = 5.
      dst[sx] = mode == PutMode::copy ? colour_number(*src) : colour_number(dst[sx] ^ *src);
    }
  }
  changed();
}

}  // namespace vx
