// Built where Xlib is not: the window is never asked about X, as on any other video driver. On an
// X display the render path then takes the display for one without direct rendering.
#include "host/sdl/x11_window.h"

namespace vx {

bool window_manager_runs(SDL_Window*) {
  return true;
}

DisplayOffers display_offers(SDL_Window*) {
  return {};
}

bool server_fills(SDL_Window*) {
  return false;
}

void fill_outside(SDL_Window*, int, int, PixelRect, std::uint32_t) {}

void unmap_before_destroy(SDL_Window*) {}

}  // namespace vx
