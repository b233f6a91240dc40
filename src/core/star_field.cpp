#include "core/star_field.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace vx {

namespace {

constexpr int kDeepest = 300;

// What a star's depth alone decides, worked out once for every depth: how far in its position
// is drawn, and its size.
struct DepthLook {
  float spread;
  std::int16_t size;
};

DepthLook look_at(float depth) {
  return {depth / 30 + 1, static_cast<std::int16_t>(std::nearbyint(5 / (depth / 20 + 1)))};
}

DepthLook depth_look(int depth) {
  static const std::array<DepthLook, kDeepest + 1> looks = [] {
    std::array<DepthLook, kDeepest + 1> t{};
    for (int d = 0; d <= kDeepest; ++d)
      t[static_cast<std::size_t>(d)] = look_at(static_cast<float>(d));
    return t;
  }();
  return depth >= 0 && depth <= kDeepest ? looks[static_cast<std::size_t>(depth)]
                                         : look_at(static_cast<float>(depth));
}

}  // namespace

void warp_step(Game& g) {
  Screen& screen = g.p.screen;
  const int colour = g.s.effect_colour;
  for (int i = 0; i < kStarCount; ++i) {
    Star& star = g.stars[i];
    StarCacheEntry& cached = g.star_cache[i];
    star.depth = star.depth < 1 ? kDeepest : static_cast<std::int16_t>(star.depth - 1);
    const float depth = star.depth;
    const DepthLook look = depth_look(star.depth);
    const float spread = look.spread;
    const float sx = std::floor(2 * depth + star.x / spread);
    const float sy = std::floor(depth + star.y / spread);
    const int px = to_pixel(sx), py = to_pixel(sy);
    const bool shown = star.depth != kDeepest;
    for (int k = 0; k <= cached.size; ++k) {
      screen.draw_circle(cached.x, cached.y, k, 0);
      if (shown) screen.draw_circle(px, py, k, colour);
    }
    // The star table keeps its positions in 16 bits; every value here lies well inside.
    cached.x = static_cast<std::int16_t>(sx);
    cached.y = static_cast<std::int16_t>(sy);
    cached.size = look.size;
  }
}

}  // namespace vx
