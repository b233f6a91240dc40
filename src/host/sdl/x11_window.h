// What the host asks the X server behind its window itself, where SDL has no call for it. On
// another video driver, or in a build without Xlib, each answers as a display that offers none
// of it.
#pragma once

#include <cstdint>

#include "host/sdl/letterbox.h"
#include "host/sdl/render_path.h"

struct SDL_Window;

namespace vx {

// Whether a window manager looks after the window: on X, one that says so on the root window
// as window managers do; elsewhere the compositor always does.
bool window_manager_runs(SDL_Window* window);

// What the X display behind the window offers, from its list of extensions: no GL is touched.
DisplayOffers display_offers(SDL_Window* window);

// Whether the window's X server fills rectangles of it on request (fill_outside): on X, yes.
bool server_fills(SDL_Window* window);

// Has the X server fill the window of width x height outside `inside` with `pixel` (a value in
// the window's own format): the bars of a letterbox, cleared without a pixel of them sent from
// the window's surface. Sent along with the next request that waits for the server.
void fill_outside(SDL_Window* window, int width, int height, PixelRect inside, std::uint32_t pixel);

// SDL takes a mapped full-screen window out of full screen before destroying it and waits up to
// 100 ms for a window manager to confirm; an unmapped window it destroys at once, so a closed
// game ends without that pause.
void unmap_before_destroy(SDL_Window* window);

}  // namespace vx
