#include <cmath>

#include "battle/ships.h"
#include "core/text.h"
#include "shell/shell.h"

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

void title_screen(Game& g) {
  ReadingKeys reading(g, "title_screen");
  for (;;) {
    warp_step(g);
    print_at(g, 10, 20, 14, "V E L I X O R   N A S   E S T R E L A S", true);
    g.p.screen.fill_box(140, 160, 475, 164, 14);
    print_at(g, 12, 20, 5, "O R B I V A N T E L   x   V O R G A S H", true);
    g.p.screen.draw_box(10, 10, 630, 360, 14);
    draw_ship(g, Side::left);
    draw_ship(g, Side::right);
    print_at(g, 19, 17, 15, "ALFERES 1 : ", true);
    print_at(g, 19, 50, 9, "ALFERES 2 : ", true);
    // One step of the star field per display frame, however fast the machine draws.
    g.p.wait_frame();
    if (!g.p.poll_key().empty()) return;
  }
}

}  // namespace vx
