/*
 * Works out window sizes by taking the frame off the usable area before fitting the game's screen
 * into the rest.
 */
#include "host/sdl/window_frame.h"

#include <algorithm>

#include "host/host.h"

namespace vx {

int largest_fitting_scale(int usable_width, int usable_height, WindowFrame frame) {
  // Integer division drops the remainder and the smaller quotient decides: 3 across and 2 down
  // give 2.
  return std::max(1, std::min((usable_width - frame.width) / kScreenWidth,
                              (usable_height - frame.height) / kScreenHeight));
}

PixelRect fitting_window(int usable_width, int usable_height, WindowFrame frame) {
  PixelRect inside = fit_place(usable_width - frame.width, usable_height - frame.height);
  if (inside.w < kScreenWidth || inside.h < kScreenHeight)
    inside = {0, 0, kScreenWidth, kScreenHeight};
  return {0, 0, inside.w, inside.h};
}

}  // namespace vx
