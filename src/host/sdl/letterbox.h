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

// How the picture is enlarged: by whole pixels only, or to the largest size that fits.
enum class Scaling { whole, fit };

// The picture at the largest whole scale that fits, centred, with black bars around it; on a
// display smaller than the picture, as large as fits with its shape kept.
PixelRect letterbox(int output_width, int output_height);

// The largest picture of the game's shape that fits, centred, its sides rounded to the nearest
// pixel: 1067 x 800 on a 1280 x 800 display.
PixelRect fit_place(int output_width, int output_height);

// The picture's place for either way of scaling.
PixelRect picture_place(int output_width, int output_height, Scaling scaling);

// The whole scale a picture of `place`'s size is first enlarged by, before a linear step down
// to its size keeps the pixels sharp: the smallest that is at least as large (1 for a picture
// smaller than the game's screen).
int whole_scale_above(const PixelRect& place);

// Whether `place` is the game's screen at a whole scale, which needs no step down.
bool at_whole_scale(const PixelRect& place);

}  // namespace vx
