// The game for players: a full-screen window, the keyboard and the sound card.
#include <cstdio>
#include <exception>
#include <memory>

#include "battle/game.h"
#include "host/sdl/sdl_host.h"
#include "platform/platform.h"

int main() {
  try {
    vx::SdlHost host;
    // The screen and the game's state are large: they live on the heap, not the stack.
    auto platform = std::make_unique<vx::Platform>(host);
    auto game = std::make_unique<vx::Game>(*platform);
    vx::run_game(*game);
  } catch (const vx::WindowClosed&) {
    // The player closed the window; everything has been torn down on the way here.
    return 0;
  } catch (const vx::NoDisplay& e) {
    std::fprintf(stderr, "velixor: no display available: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velixor: %s\n", e.what());
    return 1;
  }
  return 0;
}
