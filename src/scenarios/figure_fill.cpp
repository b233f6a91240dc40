#include "scenarios/figure_fill.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace vx {

namespace {

// One flag per pixel of the screen, row by row.
using PixelMask = std::vector<std::uint8_t>;

int index_of(int x, int y) {
  return y * kScreenWidth + x;
}

bool on_screen(int x, int y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

struct Island {
  PixelMask pixels;
  int left, top, right, bottom;
};

// The shape of colour c under (x, y): its pixels joined by edges or corners, since a 4-connected
// fill cannot pass between two pixels that touch at a corner.
Island shape_under(const Framebuffer& fb, int x, int y, std::uint8_t c) {
  Island island{PixelMask(fb.size(), 0), x, y, x, y};
  std::vector<int> todo = {index_of(x, y)};
  island.pixels[todo.back()] = 1;
  while (!todo.empty()) {
    const int at = todo.back();
    todo.pop_back();
    const int px = at % kScreenWidth, py = at / kScreenWidth;
    island.left = std::min(island.left, px);
    island.right = std::max(island.right, px);
    island.top = std::min(island.top, py);
    island.bottom = std::max(island.bottom, py);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = px + dx, ny = py + dy;
        if (!on_screen(nx, ny)) continue;
        const int n = index_of(nx, ny);
        if (fb[n] != c || island.pixels[n]) continue;
        island.pixels[n] = 1;
        todo.push_back(n);
      }
  }
  return island;
}

// The pixels the island closes in on every side: within its bounding box, those that no path
// of edge-joined pixels outside the island links to the box's rim.
PixelMask enclosed_by(const Island& island) {
  const int left = std::max(island.left - 1, 0),
            right = std::min(island.right + 1, kScreenWidth - 1);
  const int top = std::max(island.top - 1, 0),
            bottom = std::min(island.bottom + 1, kScreenHeight - 1);
  PixelMask outside(island.pixels.size(), 0);
  std::vector<int> todo;
  const auto reach = [&](int x, int y) {
    const int n = index_of(x, y);
    if (island.pixels[n] || outside[n]) return;
    outside[n] = 1;
    todo.push_back(n);
  };
  for (int x = left; x <= right; ++x) {
    reach(x, top);
    reach(x, bottom);
  }
  for (int y = top; y <= bottom; ++y) {
    reach(left, y);
    reach(right, y);
  }
  while (!todo.empty()) {
    const int at = todo.back();
    todo.pop_back();
    const int px = at % kScreenWidth, py = at / kScreenWidth;
    if (px > left) reach(px - 1, py);
    if (px < right) reach(px + 1, py);
    if (py > top) reach(px, py - 1);
    if (py < bottom) reach(px, py + 1);
  }
  PixelMask enclosed(island.pixels.size(), 0);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const int n = index_of(x, y);
      enclosed[n] = !island.pixels[n] && !outside[n];
    }
  return enclosed;
}

}  // namespace

void outline_and_fill(Screen& screen, float x, float y, int colour,
                      const OutlineDrawing& draw_outline) {
  const auto c = static_cast<std::uint8_t>(colour & 15);
  if (screen.pixel_at(x, y) != c) {
    draw_outline(screen);
    screen.flood_fill(x, y, colour, colour);
    return;
  }
  const int sx = to_pixel(x), sy = to_pixel(y);
  const Island island = shape_under(screen.pixels(), sx, sy, c);

  // Where a clear seed would have reached: the same picture without the covering shape.
  auto clear = std::make_unique<Screen>(screen);
  const std::uint8_t other = c == 0 ? 1 : 0;
  for (int i = 0; i < static_cast<int>(island.pixels.size()); ++i)
    if (island.pixels[i]) clear->set_pixel(i % kScreenWidth, i / kScreenWidth, other);
  draw_outline(*clear);
  draw_outline(screen);
  const std::vector<std::uint8_t> before(clear->pixels().begin(), clear->pixels().end());
  clear->fill_area(sx, sy, c, c);
  const std::vector<std::uint8_t> reached(clear->pixels().begin(), clear->pixels().end());

  // Every part of that region the island does not close in is filled, each from its own seed:
  // the island may cut the region in pieces. The fills run on the copy, whose scratch space goes
  // with it, and the picture is then taken over whole.
  const PixelMask enclosed = enclosed_by(island);
  *clear = screen;
  for (int i = 0; i < static_cast<int>(reached.size()); ++i) {
    const bool flooded = before[i] != c && reached[i] == c;
    if (flooded && !enclosed[i] && clear->pixels()[i] != c)
      clear->fill_area(i % kScreenWidth, i / kScreenWidth, c, c);
  }
  screen.put_image(0, 0, clear->save_rect(0, 0, kScreenWidth - 1, kScreenHeight - 1),
                   PutMode::copy);
  // The seed lies in the colour now: this paints nothing and leaves the pen as a fill does.
  screen.flood_fill(x, y, colour, colour);
}

}  // namespace vx
