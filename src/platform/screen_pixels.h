// What the Screen's drawing files share: colours as the framebuffer holds them, coordinates
// clamped far outside the screen, and ranges and rectangles cut to the screen.
#pragma once

#include <algorithm>
#include <cstdint>

#include "host/host.h"

namespace vx {

// Pixel coordinates are clamped to this distance: far off the screen, yet small enough that
// every product in the line and ellipse arithmetic fits a 64-bit integer with room to spare.
inline constexpr int kFarPixel = 1 << 20;

inline std::uint8_t colour_number(int c) {
  return static_cast<std::uint8_t>(c & 15);
}

inline bool on_screen(std::int64_t x, std::int64_t y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

inline int clamp_pixel(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, -kFarPixel, kFarPixel));
}

// The inclusive range of step numbers 0..count-1 whose value first + step * i lies in [lo, hi].
struct StepRange {
  std::int64_t begin;
  std::int64_t end;  // one past the last
};
inline StepRange steps_within(std::int64_t first, int step, std::int64_t count, std::int64_t lo,
                              std::int64_t hi) {
  std::int64_t a = step > 0 ? lo - first : first - hi;
  std::int64_t b = step > 0 ? hi - first : first - lo;
  a = std::max<std::int64_t>(a, 0);
  b = std::min<std::int64_t>(b, count - 1);
  return {a, std::max(a, b + 1)};
}

// The part on the screen of a rectangle of pixels, its edges included.
struct ClippedRect {
  int left;
  int top;
  int right;
  int bottom;
  bool empty() const { return left > right || top > bottom; }
};

// The rectangle with the corners (x1, y1) and (x2, y2), in either order, cut to the screen.
inline ClippedRect clipped_rect(std::int64_t x1, std::int64_t y1, std::int64_t x2,
                                std::int64_t y2) {
  const auto low = [](std::int64_t a, std::int64_t b, int size) {
    return static_cast<int>(std::clamp<std::int64_t>(std::min(a, b), 0, size));
  };
  const auto high = [](std::int64_t a, std::int64_t b, int size) {
    return static_cast<int>(std::clamp<std::int64_t>(std::max(a, b), -1, size - 1));
  };
  return {low(x1, x2, kScreenWidth), low(y1, y2, kScreenHeight), high(x1, x2, kScreenWidth),
          high(y1, y2, kScreenHeight)};
}

}  // namespace vx
