// The game for players: a full-screen window, the keyboard and the sound card.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/assembly.h"
#include "app/options.h"
#include "app/session.h"
#include "host/sdl/sdl_host.h"
#include "icon/ship_icon.h"
#include "pads/pad_keys.h"
#include "script/key_script.h"
#include "script/script_stream.h"
#include "shell/run_game.h"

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
  if (!o.play.empty() && o.computer != 0) {
    // A recording already holds every key, the computer's included.
    std::fprintf(stderr,
                 "velixor: --play and --computer cannot be used together (see 'velixor --help')\n");
    return 2;
  }
  std::string session_error;
  std::optional<vx::SessionFiles> session_files =
      vx::open_session_files(o.play, o.record, session_error, o.force);
  if (!session_files) {
    std::fprintf(stderr, "velixor: %s\n", session_error.c_str());
    return 2;
  }
  try {
    vx::SdlHost host({.start_windowed = o.window,
                      .window_scale = o.scale,
                      .mute = o.no_sound,
                      .scaling = o.fit ? vx::Scaling::fit : vx::Scaling::whole});
    constexpr int kIconSize = 64;
    host.set_window_icon(vx::ship_icon(kIconSize).data(), kIconSize, kIconSize);
    vx::Session session(host, std::move(*session_files), std::cerr);
    // The officer's generator starts from the window's own clock, outside the recording.
    vx::GameAssembly assembly(session.host(), {.sides = o.computer,
                                               .levels = {o.level, o.level},
                                               .human_pace = true,
                                               .start_of_day = host.time_of_day()});
    session.attach(assembly.platform->keyboard);
    // The pads play as the person at the keyboard does; against the computer every pad is the
    // one person's.
    vx::PadKeys pads(*assembly.game, {.shared = o.computer != 0});
    assembly.platform->keyboard.set_person_keys(&pads);
    vx::run_game(*assembly.game);
  } catch (const vx::WindowClosed&) {
    // The player closed the window; everything has been torn down on the way here.
    return 0;
  } catch (const vx::UnreadableKeyFile& e) {
    // The recording played changed since it was checked.
    std::fprintf(stderr, "velixor: %s\n", e.what());
    return 2;
  } catch (const vx::BadToken& e) {
    std::fprintf(stderr, "velixor: %s:%zu: %s\n", o.play.c_str(), e.line(), e.what());
    return 2;
  } catch (const vx::NoDisplay& e) {
    // One line, whatever SDL's reason says, and the display that was tried: a DISPLAY left over
    // from another session is a common cause.
    std::string reason = e.what();
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    const char* display = std::getenv("DISPLAY");
    const std::string tried = display != nullptr && *display != '\0'
                                  ? "DISPLAY='" + std::string(display) + "'"
                                  : std::string("DISPLAY is not set");
    std::fprintf(stderr, "velixor: no display available: %s (%s)\n", reason.c_str(), tried.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velixor: %s\n", e.what());
    return 1;
  }
  return 0;
}
