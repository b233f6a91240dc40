// Small measures the screen tests share: a box of pixels and the length of a UTF-8 text.
#pragma once

#include <algorithm>
#include <string_view>

namespace vx::test {

// Corners included, in pixels.
struct Box {
  int x1, y1, x2, y2;
};

// Characters, not bytes: the game's texts are UTF-8 in the source.
inline int utf8_length(std::string_view s) {
  return static_cast<int>(std::ranges::count_if(
      s, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace vx::test
