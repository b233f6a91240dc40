/*
 * Talks to the X server over the connection and window that SDL hands out. Each function first
 * stores SDL's version in the info, which SDL_GetWindowWMInfo requires, then checks that the
 * subsystem is X11; otherwise it gives a fixed answer or does nothing. No state is kept between
 * calls, and the connection stays SDL's, so nothing here closes it.
 */
#include "host/sdl/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace vx {

bool window_manager_runs(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return true;
  }
  Display* display = info.info.x11.display;
  // True asks for the atom only if it exists: None means nobody has named this property on the
  // server, so it cannot be set.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* value = nullptr;
  // A missing property also returns Success, with no items, so the item count decides.
  const bool found =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                         &type, &format, &items, &after, &value) == Success &&
      items > 0;
  if (value != nullptr) XFree(value);
  return found;
}

DisplayOffers display_offers(SDL_Window* window) {
  DisplayOffers offers;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return offers;
  }
  int opcode = 0;
  int event = 0;
  int error = 0;
  offers.dri3 = XQueryExtension(info.info.x11.display, "DRI3", &opcode, &event, &error) == True;
  offers.nv_glx = XQueryExtension(info.info.x11.display, "NV-GLX", &opcode, &event, &error) == True;
  return offers;
}

bool server_fills(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

void fill_outside(SDL_Window* window, int width, int height, PixelRect inside,
                  std::uint32_t pixel) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  const auto rect = [](int x, int y, int w, int h) {
    return XRectangle{static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(w),
                      static_cast<unsigned short>(h)};
  };
  const int right = inside.x + inside.w;
  const int bottom = inside.y + inside.h;
  XRectangle bars[4];
  int count = 0;
  // The top and bottom bars take the full width and the side bars only the inside's height, so no
  // corner is filled twice. A 100 x 80 window with inside {10, 0, 80, 80} gets {0, 0, 10, 80} and
  // {90, 0, 10, 80}.
  if (inside.y > 0) bars[count++] = rect(0, 0, width, inside.y);
  if (bottom < height) bars[count++] = rect(0, bottom, width, height - bottom);
  if (inside.x > 0) bars[count++] = rect(0, inside.y, inside.x, inside.h);
  if (right < width) bars[count++] = rect(right, inside.y, width - right, inside.h);
  if (count == 0) return;
  Display* display = info.info.x11.display;
  XGCValues values{};
  values.foreground = pixel;
  GC gc = XCreateGC(display, info.info.x11.window, GCForeground, &values);
  XFillRectangles(display, info.info.x11.window, gc, bars, count);
  XFreeGC(display, gc);
}

void unmap_before_destroy(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  XUnmapWindow(info.info.x11.display, info.info.x11.window);
  // Waits until the server has handled the unmap; False keeps queued events for SDL to read.
  XSync(info.info.x11.display, False);
}

}  // namespace vx
