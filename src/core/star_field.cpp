#include "core/star_field.h"

#include <cmath>

namespace vx {

void warp_step(Game& g) {
  Screen& screen = g.p.screen;
  for (int i = 0; i < kStarCount; ++i) {
    Star& star = g.stars[i];
    StarCacheEntry& cached = g.star_cache[i];
    star.depth = star.depth < 1 ? 300 : static_cast<std::int16_t>(star.depth - 1);
    const float depth = star.depth;
    const float spread = depth / 30 + 1;
    const float sx = std::floor(2 * depth + star.x / spread);
    const float sy = std::floor(depth + star.y / spread);
    for (int k = 0; k <= cached.size; ++k) {
      screen.draw_ellipse(cached.x, cached.y, static_cast<float>(k), 0);
      if (star.depth != 300) screen.draw_ellipse(sx, sy, static_cast<float>(k), g.s.effect_colour);
    }
    // The star table keeps its positions in 16 bits; every value here lies well inside.
    cached.x = static_cast<std::int16_t>(sx);
    cached.y = static_cast<std::int16_t>(sy);
    cached.size = static_cast<std::int16_t>(std::nearbyint(5 / (depth / 20 + 1)));
  }
}

}  // namespace vx
