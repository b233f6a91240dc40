#include "icon/ship_icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "host/host.h"

namespace vx {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

struct Box {
  int left, top, right, bottom;
};

Box opaque_box(const std::vector<std::uint32_t>& icon, int size) {
  Box b{size, size, -1, -1};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if ((icon[static_cast<std::size_t>(y) * size + x] >> 24) != 0) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

// At every size of the desktop's icon: a ship inside a clear border, centred, on a transparent
// ground; from 48 pixels up drawn pixel for pixel in the game's own colours with the saucer's
// red centre and a black edge (so the white ship shows on a light desktop), wide enough to fill
// most of the icon.
TEST(ShipIcon, EverySizeIsTheShipCentredOnATransparentGround) {
  for (int size : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const std::vector<std::uint32_t> icon = ship_icon(size);
    ASSERT_EQ(icon.size(), static_cast<std::size_t>(size) * size);
    const Box b = opaque_box(icon, size);
    ASSERT_GE(b.right, 0) << "nothing drawn";
    EXPECT_GE(b.left, 1);
    EXPECT_GE(b.top, 1);
    EXPECT_LE(b.right, size - 2);
    EXPECT_LE(b.bottom, size - 2);
    EXPECT_LE(std::abs(b.left - (size - 1 - b.right)), 1);
    EXPECT_LE(std::abs(b.top - (size - 1 - b.bottom)), 1);
    EXPECT_GE(b.right - b.left + 1, size * 3 / 4);
    if (size < 48) continue;
    bool red = false;
    for (std::uint32_t p : icon) {
      if (p == 0) continue;
      ASSERT_EQ(p & kOpaque, kOpaque);
      ASSERT_NE(std::find(std::begin(kPalette), std::end(kPalette), p & 0xFFFFFF),
                std::end(kPalette));
      red = red || (p & 0xFFFFFF) == kPalette[4];
    }
    EXPECT_TRUE(red) << "the saucer's centre ring";
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::uint32_t p = icon[static_cast<std::size_t>(y) * size + x];
        const bool edge = x == 0 || y == 0 || x == size - 1 || y == size - 1 ||
                          icon[static_cast<std::size_t>(y) * size + x - 1] == 0 ||
                          icon[static_cast<std::size_t>(y) * size + x + 1] == 0 ||
                          icon[static_cast<std::size_t>(y - 1) * size + x] == 0 ||
                          icon[static_cast<std::size_t>(y + 1) * size + x] == 0;
        if (p != 0 && edge) {
          ASSERT_EQ(p, kOpaque | kPalette[0]) << x << "," << y;
        }
      }
    }
  }
}

// The ship's inside is filled, not just outlined: the hull behind the saucer is white where the
// icon's middle row crosses it.
TEST(ShipIcon, TheHullIsFilled) {
  constexpr int kSize = 128;
  const std::vector<std::uint32_t> icon = ship_icon(kSize);
  const Box b = opaque_box(icon, kSize);
  const int y = (b.top + b.bottom) / 2;
  const int x = b.left + (b.right - b.left) * 2 / 5;  // the body between the nacelles
  EXPECT_EQ(icon[static_cast<std::size_t>(y) * kSize + x], kOpaque | kPalette[15]);
}

}  // namespace
}  // namespace vx
