// The reference for the idle measurement: the game's key loop with the idle moment left out.
// It opens the same window through the same host and reads the keyboard as fast as it can, so
// the processor time it takes is what a waiting game would cost if it never gave the processor
// away. Closing the window ends it, as it ends the game.
#include <cstdio>

#include "host/sdl/sdl_host.h"
#include "platform/screen.h"

int main() {
  try {
    vx::SdlHost host;
    vx::Screen screen;
    host.set_screen(screen.source());
    vx::KeyQueue keys;
    for (;;) {
      host.poll_keys(keys);
      keys.clear();
    }
  } catch (const vx::WindowClosed&) {
    return 0;
  } catch (const vx::NoDisplay& e) {
    std::fprintf(stderr, "busy_poll: no display available: %s\n", e.what());
    return 1;
  }
}
