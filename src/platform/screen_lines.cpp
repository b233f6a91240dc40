// Points, lines and boxes.
#include "platform/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/screen_pixels.h"

namespace vx {

void Screen::set_pixel(int x, int y, int colour) {
  if (!on_screen(x, y)) return;
  pixels_[y * kScreenWidth + x] = colour_number(colour);
  changed();
}

void Screen::plot(float x, float y) {
  plot(x, y, text_colour_);
}

void Screen::plot(float x, float y, int colour) {
  const int px = to_pixel(x);
  const int py = to_pixel(y);
  set_pixel(px, py, colour);
  finish_at(px, py, colour);
}

int Screen::pixel_at(float x, float y) const {
  const int px = to_pixel(x);
  const int py = to_pixel(y);
  return on_screen(px, py) ? pixels_[py * kScreenWidth + px] : -1;
}

// Bresenham's choice of pixels in closed form: step i along the major axis is offset
// round(i * minor / major) (halves away from the start) along the minor one. Only the steps
// whose major coordinate lies on the screen are visited, so a line from far away costs no more
// than one across the screen and picks exactly the pixels it would unclipped.
void Screen::line_pixels(int x1, int y1, int x2, int y2, int colour) {
  // Ends beyond any coordinate the game can make are pulled in, so the products below fit.
  constexpr int kLimit = 1 << 24;
  x1 = std::clamp(x1, -kLimit, kLimit), y1 = std::clamp(y1, -kLimit, kLimit);
  x2 = std::clamp(x2, -kLimit, kLimit), y2 = std::clamp(y2, -kLimit, kLimit);
  const std::uint8_t c = colour_number(colour);
  const std::int64_t dx = std::int64_t{x2} - x1;
  const std::int64_t dy = std::int64_t{y2} - y1;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t major = x_major ? std::llabs(dx) : std::llabs(dy);
  const std::int64_t minor = x_major ? std::llabs(dy) : std::llabs(dx);
  const int major_step = (x_major ? dx : dy) < 0 ? -1 : 1;
  const int minor_step = (x_major ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t major_start = x_major ? x1 : y1;
  const std::int64_t minor_start = x_major ? y1 : x1;
  const StepRange visible = steps_within(major_start, major_step, major + 1, 0,
                                         (x_major ? kScreenWidth : kScreenHeight) - 1);
  if (minor == 0) {
    // Level and upright lines (frames, boxes, panels) in one run.
    const std::int64_t from = major_start + major_step * visible.begin;
    const std::int64_t to = major_start + major_step * (visible.end - 1);
    const std::int64_t lo = std::min(from, to), hi = std::max(from, to);
    const bool on = minor_start >= 0 && minor_start < (x_major ? kScreenHeight : kScreenWidth);
    if (on && visible.begin < visible.end) {
      if (x_major) {
        std::memset(&pixels_[minor_start * kScreenWidth + lo], c,
                    static_cast<std::size_t>(hi - lo + 1));
      } else {
        for (std::int64_t y = lo; y <= hi; ++y) pixels_[y * kScreenWidth + minor_start] = c;
      }
    }
    changed();
    return;
  }
  for (std::int64_t i = visible.begin; i < visible.end; ++i) {
    const std::int64_t offset = (2 * i * minor + major) / (2 * major);
    const std::int64_t a = major_start + major_step * i;
    const std::int64_t b = minor_start + minor_step * offset;
    const std::int64_t x = x_major ? a : b;
    const std::int64_t y = x_major ? b : a;
    if (on_screen(x, y)) pixels_[y * kScreenWidth + x] = c;
  }
  changed();
}

void Screen::draw_line(float x1, float y1, float x2, float y2, int colour) {
  const int px2 = to_pixel(x2);
  const int py2 = to_pixel(y2);
  line_pixels(to_pixel(x1), to_pixel(y1), px2, py2, colour);
  finish_at(px2, py2, colour);
}

void Screen::draw_box(float x1, float y1, float x2, float y2, int colour) {
  const int ax = to_pixel(x1), ay = to_pixel(y1);
  const int bx = to_pixel(x2), by = to_pixel(y2);
  line_pixels(ax, ay, bx, ay, colour);
  line_pixels(ax, by, bx, by, colour);
  line_pixels(ax, ay, ax, by, colour);
  line_pixels(bx, ay, bx, by, colour);
  finish_at(bx, by, colour);
}

void Screen::fill_box(float x1, float y1, float x2, float y2, int colour) {
  const int ax = to_pixel(x1), ay = to_pixel(y1);
  const int bx = to_pixel(x2), by = to_pixel(y2);
  const ClippedRect r = clipped_rect(ax, ay, bx, by);
  if (!r.empty()) {
    if (r.left == 0 && r.right == kScreenWidth - 1) {
      std::memset(&pixels_[r.top * kScreenWidth], colour_number(colour),
                  (r.bottom - r.top + 1) * kScreenWidth);
    } else {
      for (int y = r.top; y <= r.bottom; ++y)
        std::memset(&pixels_[y * kScreenWidth + r.left], colour_number(colour),
                    r.right - r.left + 1);
    }
  }
  finish_at(bx, by, colour);
}

}  // namespace vx
