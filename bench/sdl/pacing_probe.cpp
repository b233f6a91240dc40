// How closely the SDL host keeps the pace the tones give: a level shot across an empty arena and
// the quit sequence's rising sweep, each timed on the host's clock (the wall clock) from the call
// to the end of its last tone and set beside the length of the tones it queued (units of
// 1/400.4 s). The game waits for its tones and nothing else, so
// any difference is time the host lost: oversleeping, or drawing and presenting that did not
// fit between two tones.
//
// Then the sequences paced by display frames: the quit sequence's fly-apart and the title's star
// field, each against as many of the host's frame periods.
//
//   pacing_probe [shot]
//
// Prints one line per figure; then, unless SDL_VIDEODRIVER is dummy, waits for its window to be
// closed (the desktop measurement closes it), so that it ends as the game does. With "shot" it
// fires one level shot, says what a recording of its sound should hold, and ends.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "battle/battle.h"
#include "battle/restart.h"
#include "battle/ships.h"
#include "battle/shot.h"
#include "host/forwarding_host.h"
#include "host/sdl/render_place.h"
#include "host/sdl/sdl_host.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace vx {
namespace {

// Passes everything to the SDL host and counts the tone units queued on the way. In the sweep
// it ends the sequence where the ships begin to fly apart, at the first display frame.
class CountingHost : public ForwardingHost {
 public:
  explicit CountingHost(SdlHost& inner) : ForwardingHost(inner) {}
  struct FlyApartBegins {};
  struct FramesCounted {};

  void wait_frame() override {
    if (stop_at_first_frame) throw FlyApartBegins{};
    ForwardingHost::wait_frame();
    if (++frames == 1) first_frame_at = now();
    last_frame_at = now();
    if (frames == frame_limit) throw FramesCounted{};
  }
  void schedule_sound(const ScheduledSound& sound) override {
    units += sound.units;
    // Inside a sequence every tone follows the one before; a gap is time the schedule lost.
    if (units > sound.units && sound.start > last_end) {
      ++gaps;
      gap_seconds += sound.start - last_end;
      largest_gap = std::max(largest_gap, sound.start - last_end);
    }
    last_end = sound.end;
    // Queued after its moment: the sound card may have passed the start already.
    const double late = now() - sound.start;
    latest = std::max(latest, late);
    if (late > RenderPlace::kMargin) ++late_tones;
    pitch = tones == 0 || sound.hz == pitch ? sound.hz : 0;
    ++tones;
    ForwardingHost::schedule_sound(sound);
  }

  void start_counting() {
    units = 0;
    gaps = 0;
    gap_seconds = 0;
    largest_gap = 0;
    latest = 0;
    late_tones = 0;
    tones = 0;
  }

  long long units = 0;
  double last_end = 0;
  int gaps = 0;
  double gap_seconds = 0;
  double largest_gap = 0;
  double latest = 0;   // the most a tone was queued after its start
  int late_tones = 0;  // tones queued after the sound card may have passed their start
  int tones = 0;
  int pitch = 0;  // the one pitch of every tone counted; 0 when they differ
  bool stop_at_first_frame = false;
  int frames = 0;
  int frame_limit = 0;  // the frame after which wait_frame ends the sequence; 0 for none
  double first_frame_at = 0;
  double last_frame_at = 0;
};

constexpr double kUnitsPerSecond = 18.2 * 22;

struct Pace {
  double wall = 0;   // from the call to the end of its last tone
  double tones = 0;  // what the tones' units add up to
  int gaps = 0;      // places where a tone began later than the one before it ended
  double gap_seconds = 0;
  double largest_gap = 0;
  double latest = 0;
  int late_tones = 0;
  int count = 0;  // tones queued
};

template <class Sequence>
Pace time_sequence(Platform& p, CountingHost& host, Sequence&& sequence) {
  // The new arena is on the screen before the sequence begins, as a turn's key loop shows it.
  host.wait_frame();
  host.start_counting();
  const double start = host.now();
  sequence();
  // The last tone is still sounding when a foreground tone returns; the sequence is over when
  // it has ended, which is when the sound card plays its end (how late the game then wakes is
  // no part of it).
  const double end = p.sound.end_of_queue();
  host.wait_until(end);
  Pace pace;
  pace.wall = end - start;
  pace.tones = static_cast<double>(host.units) / kUnitsPerSecond;
  pace.gaps = host.gaps;
  pace.gap_seconds = host.gap_seconds;
  pace.largest_gap = host.largest_gap;
  pace.latest = host.latest;
  pace.late_tones = host.late_tones;
  pace.count = host.tones;
  return pace;
}

void report(const char* name, const Pace& pace) {
  std::printf(
      "%s: wall %.4f s, tones %.4f s, gaps %d of %.1f ms (largest %.1f ms), queued late %d of "
      "%d (latest %.1f ms), ratio %.4f\n",
      name, pace.wall, pace.tones, pace.gaps, 1000 * pace.gap_seconds, 1000 * pace.largest_gap,
      pace.late_tones, pace.count, 1000 * pace.latest, pace.wall / pace.tones);
  std::fflush(stdout);
}

// A sequence paced by display frames, from the end of its first frame to the end of its last,
// against as many of the host's frame periods.
template <class Sequence>
void time_frames(const char* name, CountingHost& host, double period, Sequence&& sequence) {
  host.frames = 0;
  sequence();
  const double wall = host.last_frame_at - host.first_frame_at;
  const double frames = static_cast<double>(host.frames - 1) * period;
  std::printf("%s: wall %.4f s, %d frames of %.2f ms %.4f s, ratio %.4f\n", name, wall,
              host.frames - 1, 1000 * period, frames, wall / frames);
  std::fflush(stdout);
}

// A battle's arena with nothing in it but the left ship, level, so that its shot crosses the
// whole arena and leaves through the far side.
void empty_arena_with_left_ship(Game& g) {
  battle_start(g);
  g.p.screen.fill_box(10, 18, 631, 349, 0);
  g.s.background_colour = 0;
  g.s.ship(Side::left).angulo = 0;
  draw_ship(g, Side::left);
}

// One level shot and nothing else, for a recording of the sound card's output: its pitch,
// how many of its tones were queued late, and how long the host's clock has run.
int record_shot(Platform& p, Game& g, CountingHost& host) {
  empty_arena_with_left_ship(g);
  const Pace pace = time_sequence(p, host, [&] { fire_shot(g, Side::left); });
  // Until the card has played the end, and a little silence after it.
  host.wait_until(p.sound.end_of_queue() + 0.1);
  std::printf("shot: %d tones at %d Hz, %d queued more than %.0f ms late; clock %.3f s\n",
              pace.count, host.pitch, pace.late_tones, 1000 * RenderPlace::kMargin, host.now());
  return 0;
}

int run(bool wait_for_close, bool shot_only) {
  SdlHost sdl;
  CountingHost host(sdl);
  auto platform = std::make_unique<Platform>(host);
  auto game = std::make_unique<Game>(*platform);
  Game& g = *game;
  g.s.sound_flag = 1;
  g.s.ship_scale = 1;
  if (shot_only) return record_shot(*platform, g, host);

  for (int i = 0; i < 3; ++i) {
    empty_arena_with_left_ship(g);
    report("level shot", time_sequence(*platform, host, [&] { fire_shot(g, Side::left); }));
  }
  for (int i = 0; i < 3; ++i) {
    empty_arena_with_left_ship(g);
    draw_ship(g, Side::right);
    report("quit sweep", time_sequence(*platform, host, [&] {
             host.stop_at_first_frame = true;
             try {
               quit_sequence(g);
             } catch (const CountingHost::FlyApartBegins&) {
             }
           }));
    host.stop_at_first_frame = false;
  }
  for (int i = 0; i < 3; ++i) {
    empty_arena_with_left_ship(g);
    draw_ship(g, Side::right);
    time_frames("fly-apart", host, sdl.frame_seconds(), [&] { quit_sequence(g); });
  }
  for (int i = 0; i < 3; ++i) {
    host.frame_limit = 300;
    time_frames("star field", host, sdl.frame_seconds(), [&] {
      try {
        program_start(g);
      } catch (const CountingHost::FramesCounted&) {
      }
    });
    host.frame_limit = 0;
  }
  if (wait_for_close) {
    KeyQueue keys;
    for (;;) {
      host.poll_keys(keys);
      keys.clear();
      host.idle();
    }
  }
  return 0;
}

}  // namespace
}  // namespace vx

int main(int argc, char** argv) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const bool wait_for_close = driver == nullptr || std::strcmp(driver, "dummy") != 0;
  const bool shot_only = argc > 1 && std::strcmp(argv[1], "shot") == 0;
  try {
    return vx::run(wait_for_close && !shot_only, shot_only);
  } catch (const vx::WindowClosed&) {
    return 0;
  } catch (const vx::NoDisplay& e) {
    std::fprintf(stderr, "pacing_probe: no display available: %s\n", e.what());
    return 1;
  }
}
