#include "host/sdl/letterbox.h"

#include <algorithm>

#include "host/host.h"

namespace vx {

PixelRect letterbox(int output_width, int output_height) {
  const int w = std::max(output_width, 1);
  const int h = std::max(output_height, 1);
  const int scale = std::min(w / kScreenWidth, h / kScreenHeight);
  PixelRect r;
  if (scale >= 1) {
    r.w = kScreenWidth * scale;
    r.h = kScreenHeight * scale;
  } else if (static_cast<long>(w) * kScreenHeight <= static_cast<long>(h) * kScreenWidth) {
    r.w = w;
    r.h = std::max(1, w * kScreenHeight / kScreenWidth);
  } else {
    r.h = h;
    r.w = std::max(1, h * kScreenWidth / kScreenHeight);
  }
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

}  // namespace vx
