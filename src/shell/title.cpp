#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "battle/ships.h"
#include "battle/text.h"
#include "shell/shell.h"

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
