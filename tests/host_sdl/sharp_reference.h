// --scale fit's picture worked out on its own terms, for the tests to hold the host's against:
// the screen enlarged by the whole scale above the picture's size, as an image, then sampled at
// each picture pixel's centre with linear weights, in floating point.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "host/host.h"
#include "host/sdl/letterbox.h"

namespace vx::test {

// The red, green and blue (0 to 255) that pixel (x, y) of a picture of place's size shows, the
// screen's colours given as 0xRRGGBB.
inline std::array<double, 3> sharp_sample(const Framebuffer& screen,
                                          const std::array<std::uint32_t, 16>& rgb,
                                          const PixelRect& place, int x, int y) {
  const int k = whole_scale_above(place);
  struct Axis {
    int a, b;
    double f;
  };
  const auto axis = [k](int at, int length, int screen_length) {
    const int enlarged = screen_length * k;
    const double u = std::clamp((at + 0.5) * enlarged / length - 0.5, 0.0, enlarged - 1.0);
    const int u0 = static_cast<int>(u);
    return Axis{u0 / k, std::min(u0 + 1, enlarged - 1) / k, u - u0};
  };
  const Axis ax = axis(x, place.w, kScreenWidth);
  const Axis ay = axis(y, place.h, kScreenHeight);
  std::array<double, 3> out{};
  for (int c = 0; c < 3; ++c) {
    const auto at = [&](int sx, int sy) {
      const std::uint32_t v = rgb[screen[static_cast<std::size_t>(sy * kScreenWidth + sx)] & 15u];
      return static_cast<double>((v >> (8 * (2 - c))) & 255);
    };
    out[static_cast<std::size_t>(c)] =
        (1 - ay.f) * ((1 - ax.f) * at(ax.a, ay.a) + ax.f * at(ax.b, ay.a)) +
        ay.f * ((1 - ax.f) * at(ax.a, ay.b) + ax.f * at(ax.b, ay.b));
  }
  return out;
}

}  // namespace vx::test
