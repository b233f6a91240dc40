// The game for players: a full-screen window, the keyboard and the sound card.
#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/assembly.h"
#include "app/online_play.h"
#include "app/options.h"
#include "app/session.h"
#include "host/sdl/sdl_host.h"
#include "icon/ship_icon.h"
#include "net/online_client.h"
#include "net/online_host.h"
#include "pads/pad_keys.h"
#include "script/key_script.h"
#include "script/script_stream.h"
#include "server/embedded.h"
#include "settings/bound_keys.h"
#include "settings/run_settings.h"
#include "settings/settings_file.h"
#include "shell/run_game.h"

namespace {

// The file's settings, each thing in it the game cannot use said on stderr; nullopt when the
// program's work is done (--settings, --reset-settings), with its exit status in `status`.
std::optional<vx::ReadSettings> settings_for_run(const std::string& path, const vx::Options& o,
                                                 int& status) {
  status = 0;
  if (o.reset_settings) {
    std::string error;
    if (path.empty()) {
      error = "no settings file: neither XDG_CONFIG_HOME nor HOME is set";
    } else if (vx::write_settings_file(path, vx::Settings{}, error)) {
      std::printf("velixor: the default settings are in %s\n", path.c_str());
      return std::nullopt;
    }
    std::fprintf(stderr, "velixor: %s\n", error.c_str());
    status = 1;
    return std::nullopt;
  }
  vx::ReadSettings read = path.empty() ? vx::ReadSettings{} : vx::read_settings_file(path);
  for (const std::string& line : read.errors) std::fprintf(stderr, "velixor: %s\n", line.c_str());
  if (o.show_settings) {
    std::printf(
        "%s\n%s",
        path.empty() ? "(no settings file: neither XDG_CONFIG_HOME nor HOME is set)" : path.c_str(),
        vx::format_settings(vx::with_options(read.settings, o)).c_str());
    return std::nullopt;
  }
  return read;
}

// What the player changed of the window goes into the file, unless the file has lines the game
// could not use: it is left as the player wrote it.
void keep_window_changes(const std::string& path, const vx::ReadSettings& read,
                         const vx::SdlHost& host) {
  if (path.empty()) return;
  const std::optional<vx::Settings> kept =
      vx::kept_changes(read.settings, host.window_changes(), host.fullscreen());
  if (!kept) return;
  if (!read.errors.empty()) {
    std::fprintf(stderr, "velixor: %s is left as it is; the window's changes are not kept\n",
                 path.c_str());
    return;
  }
  std::string error;
  if (!vx::write_settings_file(path, *kept, error))
    std::fprintf(stderr, "velixor: %s\n", error.c_str());
}

// X takes a window's title as UTF-8 only under a UTF-8 character type, and the program starts
// in the C one: the online titles' Portuguese would be dropped. The player's own type when it is
// UTF-8, else the C library's UTF-8 one.
void use_utf8_titles() {
  if (std::setlocale(LC_CTYPE, "") == nullptr || std::string_view(nl_langinfo(CODESET)) != "UTF-8")
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The game through a server: this machine's seat answers its own reads, the other's come from
// the stream. Returns the exit status.
// `lan_port`, when not 0, is the game's own server's, which the other player joins at one of
// this machine's addresses.
int play_online(const vx::Options& o, const vx::Settings& settings, vx::SdlHost& host,
                vx::OnlineStart& start, int lan_port) {
  const vx::Welcome& welcome = start.welcome;
  if (start.created) {
    std::printf("sala: %s\n", welcome.code.c_str());
    std::fflush(stdout);
  }
  if (start.created && lan_port != 0) {
    for (const std::string& address : vx::lan_addresses()) {
      std::printf("velixor --join ws://%s:%d/%s\n", address.c_str(), lan_port,
                  welcome.code.c_str());
      std::fflush(stdout);
    }
  }
  if (welcome.seat != vx::NetSeat::watcher)
    vx::keep_seat_key(welcome.code, welcome.seat_key, std::cerr);
  const std::string record =
      o.record.empty() ? vx::default_online_recording(welcome.code) : o.record;
  std::string error;
  std::optional<vx::SessionFiles> files = vx::open_session_files("", record, error, o.force);
  if (!files) {
    std::fprintf(stderr, "velixor: %s\n", error.c_str());
    return 2;
  }
  if (o.record.empty() && !record.empty())
    std::fprintf(stderr, "velixor: this game is recorded in %s\n", record.c_str());
  vx::OnlineHost online(host);
  vx::Session session(online, std::move(*files), std::cerr);
  vx::GameAssembly assembly(session.host(), {});
  session.attach(assembly.platform->keyboard);
  vx::PadKeys pads(*assembly.game, vx::pad_setup(settings, false));
  assembly.platform->keyboard.set_person_keys(&pads);
  vx::BoundKeys keys(*assembly.game, settings.keys);
  host.set_key_translation(&keys);
  vx::OnlineSetup setup;
  setup.seat = welcome.seat;
  setup.code = welcome.code;
  setup.catching_up = !start.created;
  if (start.created) setup.start_of_day = host.time_of_day();
  vx::OnlineClient client(*assembly.game, online, *start.link, setup, std::cerr);
  client.on_status = [&host](const std::string& title) { host.set_title(title); };
  host.set_title("VELIXOR — sala " + welcome.code);
  // A message for the game ends the window's rest at once, so the other's moves show as they come.
  start.link->on_arrival([] { vx::SdlHost::wake(); });
  int status = 0;
  try {
    vx::run_game(*assembly.game);
  } catch (const vx::OnlineEnded& e) {
    if (!e.told) std::fprintf(stderr, "velixor: %s\n", e.why.c_str());
    status = e.fault ? 1 : 0;
  } catch (const vx::WindowClosed&) {
  }
  start.link->on_arrival(nullptr);
  client.leave();
  host.set_key_translation(nullptr);
  return status;
}

}  // namespace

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
  const std::string settings_file = vx::settings_path();
  int settings_status = 0;
  const std::optional<vx::ReadSettings> read_settings =
      settings_for_run(settings_file, o, settings_status);
  if (!read_settings) return settings_status;
  const vx::Settings settings = vx::with_options(read_settings->settings, o);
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
  // Declared first, so it stops after the game's connection has closed: the other player is
  // told this one left before the server goes.
  std::unique_ptr<vx::EmbeddedServer> lan_server;
  std::optional<vx::OnlineStart> online;
  if (vx::plays_online(o)) {
    std::string error;
    vx::Options through = o;
    if (o.online && o.server.empty()) {
      lan_server = vx::EmbeddedServer::start(VELIXOR_VERSION, error);
      if (!lan_server) {
        std::fprintf(stderr, "velixor: %s\n", error.c_str());
        return 1;
      }
      std::fprintf(stderr,
                   "velixor: no --server given: the game's own server listens on port %d of "
                   "every address of this machine\n",
                   lan_server->port());
      through.server = lan_server->own_url();
    }
    online = vx::start_online(through, error);
    if (!online) {
      std::fprintf(stderr, "velixor: %s\n", error.c_str());
      return 1;
    }
  }
  if (online) use_utf8_titles();
  try {
    vx::SdlHost host(vx::host_options(settings));
    constexpr int kIconSize = 64;
    host.set_window_icon(vx::ship_icon(kIconSize).data(), kIconSize, kIconSize);
    if (online) {
      const int status =
          play_online(o, settings, host, *online, lan_server ? lan_server->port() : 0);
      keep_window_changes(settings_file, *read_settings, host);
      return status;
    }
    vx::Session session(host, std::move(*session_files), std::cerr);
    // The officer's generator starts from the window's own clock, outside the recording.
    vx::GameAssembly assembly(session.host(), {.sides = o.computer,
                                               .levels = o.levels,
                                               .human_pace = true,
                                               .start_of_day = host.time_of_day()});
    session.attach(assembly.platform->keyboard);
    // The pads play as the person at the keyboard does; against the computer every pad is the
    // one person's.
    vx::PadKeys pads(*assembly.game, vx::pad_setup(settings, o.computer != 0));
    assembly.platform->keyboard.set_person_keys(&pads);
    vx::BoundKeys keys(*assembly.game, settings.keys);
    host.set_key_translation(&keys);
    bool closed = false;
    try {
      vx::run_game(*assembly.game);
    } catch (const vx::WindowClosed&) {
      closed = true;
    }
    host.set_key_translation(nullptr);
    keep_window_changes(settings_file, *read_settings, host);
    if (closed) return 0;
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
