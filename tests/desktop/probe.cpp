// The game on the real SdlHost, brought to a chosen moment so that a desktop test can act on the
// window while the game is deep inside an operation: a shot in flight, a long tone, the report,
// or a deaf wait while keys pour in.
//
//   velixor-desktop-probe shot|tone|report|pace|flood [GO_FILE]
//
// Prints "ready MODE" once the moment is reached, then runs the operation over and over until
// the window is closed ("closed during MODE", exit 0). pace fires one shot, prints its figures
// and ends by itself; flood waits deaf until GO_FILE exists, reads the keys that were kept and
// prints them, then waits for the close.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/battle.h"
#include "battle/ships.h"
#include "battle/shot.h"
#include "career/end_menu.h"
#include "career/ranks.h"
#include "career/report.h"
#include "core/game.h"
#include "core/rank_titles.h"
#include "host/forwarding_host.h"
#include "host/sdl/render_place.h"
#include "host/sdl/sdl_host.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace vx {
namespace {

// The SdlHost with a record of the sound schedule the game writes.
class RecordingHost : public ForwardingHost {
 public:
  explicit RecordingHost(SdlHost& sdl) : ForwardingHost(sdl) {}
  void schedule_sound(const ScheduledSound& sound) override {
    if (recording) {
      scheduled.push_back(sound);
      queued_at.push_back(now());
    }
    ForwardingHost::schedule_sound(sound);
  }

  bool recording = false;
  std::vector<ScheduledSound> scheduled;
  std::vector<double> queued_at;  // when each was scheduled
};

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void push_text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  SDL_PushEvent(&event);
}

void push_enter() {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = SDLK_RETURN;
  event.key.keysym.scancode = SDL_SCANCODE_RETURN;
  SDL_PushEvent(&event);
}

// The title and the registration played through the host's own event queue, as a player's keys
// would arrive: then the first battle is set up.
void register_and_start_battle(Game& g) {
  push_text(" ");
  push_text("ANA");
  push_enter();
  push_text("BETO");
  push_enter();
  if (program_start(g) != Phase::battle_start) throw std::runtime_error("registration failed");
  battle_start(g);
}

// An arena with nothing in it but the two ships, at heights where a level shot of either side
// misses the other: a shot then crosses the whole arena.
void clear_arena(Game& g) {
  g.p.screen.fill_box(10, 18, 631, 349, 0);
  g.s.ship(Side::left).y = 150;
  g.s.ship(Side::right).y = 300;
  draw_ship(g, Side::left);
  draw_ship(g, Side::right);
}

// Sounds a tone at a time, reading no key, until the moment given.
void deaf_until(Game& g, double t) {
  while (g.p.host.now() < t) g.p.tone(440, 1);
}

// Everything of the battle a stray key could change.
std::string describe(const BattleState& s) {
  std::string out = std::to_string(static_cast<int>(s.turn)) + " " + std::to_string(s.scenario) +
                    " " + std::to_string(s.sound_flag) + " " + std::to_string(s.ship_scale);
  for (const ShipState& ship : s.ships) {
    out += " | " + ship.name + " " + std::to_string(ship.x) + " " + std::to_string(ship.y) + " " +
           std::to_string(ship.angulo) + " " + std::to_string(ship.comb) + " " +
           std::to_string(ship.tiros) + " " + std::to_string(ship.posto) + " " +
           std::to_string(ship.escudo);
  }
  return out;
}

std::string printable(const Key& key) {
  std::string out;
  for (char c : key) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    }
  }
  return out;
}

// One shot across the clear arena on the wall clock, against the length of the tones it sounds.
int measure_pace(Game& g, RecordingHost& host, SdlHost& sdl) {
  clear_arena(g);
  g.p.host.wait_until(g.p.sound.end_of_queue());
  host.recording = true;
  const double start = host.now();
  fire_shot(g, Side::left);
  const double took = host.now() - start;
  host.recording = false;

  // Each step's tone returns once the one before it has ended: all but the last are waited out.
  double units = 0;
  for (const ScheduledSound& s : host.scheduled) units += s.units;
  if (!host.scheduled.empty()) units -= host.scheduled.back().units;
  const double expected = units * kUnitSeconds;
  // Tones queued after the sound card may have passed their start: each can leave a gap, which
  // is the busy machine's and not the sound's.
  int late = 0;
  for (std::size_t i = 0; i < host.scheduled.size(); ++i) {
    if (host.scheduled[i].start < host.queued_at[i] - RenderPlace::kMargin) ++late;
  }
  // A level shot sounds one pitch throughout (0 when it does not).
  int pitch = host.scheduled.empty() ? 0 : host.scheduled.front().hz;
  for (const ScheduledSound& s : host.scheduled) {
    if (s.hz != pitch) pitch = 0;
  }
  // Until the sound card has played the last tone, then a little silence: a recording of the
  // card's output holds the whole shot.
  g.p.host.wait_until(g.p.sound.end_of_queue() + 0.1);
  char line[200];
  std::snprintf(line, sizeof line, "pace: %zu tones at %d Hz, %.3f s of units, took %.3f s, %s",
                host.scheduled.size(), pitch, expected, took,
                sdl.sound_playing() ? "playing" : "silent");
  say(line);
  std::snprintf(line, sizeof line, "clock: %.3f s since the host opened", host.now());
  say(line);
  std::snprintf(line, sizeof line, "late: %d tones queued more than %.0f ms after their start",
                late, 1000 * RenderPlace::kMargin);
  say(line);
  // Never faster than its tones; slower only by what a busy machine's scheduler costs (both
  // cores saturated by other work make it about 1.9 times as long), never by waiting on a device.
  const bool kept_pace =
      host.scheduled.size() > 100 && took >= expected - 0.001 && took <= 2 * expected + 0.5;
  return kept_pace ? 0 : 1;
}

// Counts the characters of text input as SDL queues them, before the host takes any.
int count_typed(void* typed, SDL_Event* event) {
  if (event->type == SDL_TEXTINPUT) {
    for (const char* c = event->text.text; *c != '\0'; ++c) {
      *static_cast<int*>(typed) += (static_cast<unsigned char>(*c) & 0xC0) != 0x80;
    }
  }
  return 1;
}

void flood(Game& g, const std::filesystem::path& go) {
  int typed = 0;
  SDL_AddEventWatch(count_typed, &typed);
  clear_arena(g);
  g.p.host.wait_frame();
  const std::string state_before = describe(g.s);
  const Framebuffer screen_before = *g.p.screen.source().pixels;
  say("ready flood");
  while (!std::filesystem::exists(go)) deaf_until(g, g.p.host.now() + 0.05);
  // The last of the keys may still be on their way from the display server.
  deaf_until(g, g.p.host.now() + 1.0);

  std::vector<Key> kept;
  for (Key key = g.p.poll_key(); !key.empty(); key = g.p.poll_key()) kept.push_back(key);
  deaf_until(g, g.p.host.now() + 0.5);
  int later = 0;
  while (!g.p.poll_key().empty()) ++later;

  std::string keys;
  for (const Key& key : kept) keys += printable(key);
  SDL_DelEventWatch(count_typed, &typed);
  say("flood: " + std::to_string(typed) + " typed, kept " + std::to_string(kept.size()) + " (" +
      keys + "), " + std::to_string(later) + " later");
  say(std::string("flood: state ") + (describe(g.s) == state_before ? "unchanged" : "changed") +
      ", screen " + (*g.p.screen.source().pixels == screen_before ? "unchanged" : "changed"));
  for (;;) deaf_until(g, g.p.host.now() + 1.0);
}

void show_the_report(Game& g) {
  ShipState& winner = g.s.ship(Side::left);
  ShipState& loser = g.s.ship(Side::right);
  winner.posto = 11;
  winner.rank_text = rank_title(11);
  winner.tiros_total = 14;
  winner.de1a = 3;
  loser.posto = 6;
  loser.rank_text = rank_title(6);
  loser.tiros_total = 19;
  g.s.turn = turn_of(Side::left);
  say("ready report");
  for (;;) {
    show_report(g);
    end_menu(g);
  }
}

int run(std::string_view mode, const char* go_file) {
  SdlHost sdl;
  RecordingHost host(sdl);
  auto platform = std::make_unique<Platform>(host);
  auto game = std::make_unique<Game>(*platform);
  Game& g = *game;
  register_and_start_battle(g);

  if (mode == "shot") {
    clear_arena(g);
    say("ready shot");
    for (;;) fire_shot(g, Side::left);
  }
  if (mode == "tone") {
    say("ready tone");
    // Ten seconds each: the second waits for the first to end.
    for (;;) g.p.tone(440, 182);
  }
  if (mode == "report") show_the_report(g);
  if (mode == "pace") return measure_pace(g, host, sdl);
  if (mode == "flood" && go_file != nullptr) flood(g, go_file);
  std::fprintf(stderr, "velixor-desktop-probe: unknown mode\n");
  return 2;
}

}  // namespace
}  // namespace vx

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: velixor-desktop-probe shot|tone|report|pace|flood [GO_FILE]\n");
    return 2;
  }
  const std::string_view mode = argv[1];
  try {
    return vx::run(mode, argc > 2 ? argv[2] : nullptr);
  } catch (const vx::WindowClosed&) {
    vx::say("closed during " + std::string(mode));
    return 0;
  } catch (const vx::NoDisplay& e) {
    std::fprintf(stderr, "velixor-desktop-probe: no display available: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velixor-desktop-probe: %s\n", e.what());
    return 1;
  }
}
