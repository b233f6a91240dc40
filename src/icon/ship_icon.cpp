#include "icon/ship_icon.h"

#include <algorithm>
#include <memory>

#include "battle/ships.h"
#include "host/headless/headless_host.h"

namespace vx {
namespace {

// The smallest scale at which the ship's own fills stay inside its outline: its fill seeds lie
// a fixed number of pixels from the saucer's centre, so a smaller hull would let them escape.
constexpr float kSmallestScale = 0.8f;

struct Bounds {
  int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// One drawing of the ship at the centre of a screen first painted in ground, as colour
// numbers.
Framebuffer draw_on(float scale, int ground) {
  HeadlessHost host;
  auto platform = std::make_unique<Platform>(host);
  auto game = std::make_unique<Game>(*platform);
  game->s.ship_scale = scale;
  ShipState& ship = game->s.ship(Side::left);
  ship.x = kScreenWidth / 2;
  ship.y = kScreenHeight / 2;
  ship.angulo = 0;
  platform->screen.fill_box(0, 0, kScreenWidth - 1, kScreenHeight - 1, ground);
  draw_ship(*game, Side::left);
  return platform->screen.pixels();
}

// The ship's pixels as ARGB (the ground transparent: it is whatever differs between two
// drawings on different grounds) and where they lie.
struct Drawing {
  std::vector<std::uint32_t> argb;  // the whole screen
  Bounds bounds;
};

// A transparent pixel next to the ship (in any of the eight directions) becomes the game's black
// ground: a white ship would vanish on a light desktop without that one-pixel rim.
void add_black_rim(Drawing& d) {
  const std::vector<std::uint32_t> ship = d.argb;
  auto opaque = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight &&
           (ship[static_cast<std::size_t>(y) * kScreenWidth + x] >> 24) != 0;
  };
  for (int y = std::max(0, d.bounds.top - 1); y <= std::min(kScreenHeight - 1, d.bounds.bottom + 1);
       ++y) {
    for (int x = std::max(0, d.bounds.left - 1);
         x <= std::min(kScreenWidth - 1, d.bounds.right + 1); ++x) {
      if (opaque(x, y)) continue;
      bool next_to_ship = false;
      for (int dy = -1; dy <= 1 && !next_to_ship; ++dy)
        for (int dx = -1; dx <= 1 && !next_to_ship; ++dx) next_to_ship = opaque(x + dx, y + dy);
      if (!next_to_ship) continue;
      d.argb[static_cast<std::size_t>(y) * kScreenWidth + x] = 0xFF000000u | kPalette[0];
      d.bounds.left = std::min(d.bounds.left, x);
      d.bounds.right = std::max(d.bounds.right, x);
      d.bounds.top = std::min(d.bounds.top, y);
      d.bounds.bottom = std::max(d.bounds.bottom, y);
    }
  }
}

Drawing draw_ship_alone(float scale) {
  const Framebuffer on_black = draw_on(scale, 0);
  const Framebuffer on_blue = draw_on(scale, 1);
  Drawing d;
  d.argb.assign(on_black.size(), 0);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kScreenWidth + x;
      if (on_black[i] != on_blue[i]) continue;
      d.argb[i] = 0xFF000000u | kPalette[on_black[i]];
      d.bounds.left = std::min(d.bounds.left, x);
      d.bounds.right = std::max(d.bounds.right, x);
      d.bounds.top = std::min(d.bounds.top, y);
      d.bounds.bottom = std::max(d.bounds.bottom, y);
    }
  }
  if (d.bounds.right >= 0) add_black_rim(d);
  return d;
}

// The largest scale, in steps of 1/100, whose drawing fits in room × room.
float fitting_scale(int room) {
  float scale = static_cast<float>(room) / 40.0f;  // about the ship's width at scale 1, plus
  while (scale > kSmallestScale) {
    const Bounds b = draw_ship_alone(scale).bounds;
    if (b.width() <= room && b.height() <= room) return scale;
    scale -= 0.01f;
  }
  return kSmallestScale;
}

}  // namespace

std::vector<std::uint32_t> ship_icon(int size) {
  std::vector<std::uint32_t> icon(static_cast<std::size_t>(size) * size, 0);
  if (size <= 0) return icon;
  const int margin = std::max(1, size / 32);
  const int room = std::max(1, size - 2 * margin);
  const Drawing d = draw_ship_alone(fitting_scale(room));
  const Bounds b = d.bounds;
  if (b.right < 0) return icon;
  if (b.width() <= room && b.height() <= room) {
    // Centred, pixel for pixel.
    const int ox = (size - b.width()) / 2 - b.left;
    const int oy = (size - b.height()) / 2 - b.top;
    for (int y = b.top; y <= b.bottom; ++y)
      for (int x = b.left; x <= b.right; ++x)
        icon[static_cast<std::size_t>(y + oy) * size + (x + ox)] =
            d.argb[static_cast<std::size_t>(y) * kScreenWidth + x];
    return icon;
  }
  // Smaller than the ship can be drawn: the smallest drawing, averaged down, each icon pixel
  // over the screen pixels it covers.
  const float shrink =
      static_cast<float>(room) / static_cast<float>(std::max(b.width(), b.height()));
  const int w = std::max(1, static_cast<int>(b.width() * shrink + 0.5f));
  const int h = std::max(1, static_cast<int>(b.height() * shrink + 0.5f));
  const int ox = (size - w) / 2;
  const int oy = (size - h) / 2;
  for (int iy = 0; iy < h; ++iy) {
    for (int ix = 0; ix < w; ++ix) {
      const int x0 = b.left + ix * b.width() / w, x1 = b.left + (ix + 1) * b.width() / w;
      const int y0 = b.top + iy * b.height() / h, y1 = b.top + (iy + 1) * b.height() / h;
      std::uint32_t a = 0, r = 0, g = 0, bl = 0, n = 0;
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x, ++n) {
          const std::uint32_t p = d.argb[static_cast<std::size_t>(y) * kScreenWidth + x];
          if ((p >> 24) == 0) continue;
          ++a;
          r += (p >> 16) & 0xFF;
          g += (p >> 8) & 0xFF;
          bl += p & 0xFF;
        }
      }
      if (a == 0 || n == 0) continue;
      const std::uint32_t alpha = 255 * a / n;
      icon[static_cast<std::size_t>(iy + oy) * size + (ix + ox)] =
          (alpha << 24) | ((r / a) << 16) | ((g / a) << 8) | (bl / a);
    }
  }
  return icon;
}

}  // namespace vx
