// The game for players: a full-screen window, the keyboard and the sound card.
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "app/session.h"
#include "battle/game.h"
#include "host/sdl/sdl_host.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const vx::ParsedOptions parsed = vx::parse_options(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "velixor: %s (see 'velixor --help')\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(vx::usage_text().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("%s\n", vx::version_text().c_str());
    return 0;
  }
  const vx::Options& o = parsed.options;
  std::string session_error;
  std::optional<vx::SessionFiles> session_files =
      vx::open_session_files(o.play, o.record, session_error);
  if (!session_files) {
    std::fprintf(stderr, "velixor: %s\n", session_error.c_str());
    return 2;
  }
  try {
    vx::SdlHost host({.start_windowed = o.window, .window_scale = o.scale, .mute = o.no_sound});
    vx::Session session(host, std::move(*session_files), std::cerr);
    // The screen and the game's state are large: they live on the heap, not the stack.
    auto platform = std::make_unique<vx::Platform>(session.host());
    session.attach(platform->keyboard);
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
