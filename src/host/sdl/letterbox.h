// Where the game's 640 x 480 picture goes on a display of any size.
#pragma once

namespace vx {

struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const PixelRect&) const = default;
};

// The picture at the largest whole scale that fits, centred, with black bars around it; on a
// display smaller than the picture, as large as fits with its shape kept.
PixelRect letterbox(int output_width, int output_height);

}  // namespace vx
