// The host's pacing: the waits for the game's moments, the frames the picture is presented in,
// and the deadline a tone counts from.
#include "host/sdl/sdl_host.h"
#include "host/sdl/sdl_pads.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace vx {
namespace {

// A wait sleeps until this long before its moment and then only yields: a sleeper is woken
// about 0.1 ms late here (0.12 ms in 99 of 100 waits), and a shot moves one pixel per 2.5 ms.
// A frame's wait just sleeps: a tenth of a millisecond is nothing to a frame.
constexpr double kYieldWindow = 0.0003;
// Short sleeps, which do not watch the event queue, are no longer than this.
constexpr double kLongestSleep = 0.004;
// A sleep longer than this waits on SDL's event queue instead, which wakes at once on a key or a
// close, in whole milliseconds and up to one late; the last of it is slept precisely.
constexpr double kEventWaitFrom = 0.003;
// After this many empty reads of the keyboard in a row with nothing drawn or sounded, idle()
// waits for an event for up to kPlayerWaitMs instead of one millisecond: waking a thousand times
// a second costs a few per cent of a core in SDL's own event pumping.
constexpr int kQuietReads = 50;
constexpr int kPlayerWaitMs = 100;
// A wait the game woke from later than this was not a scheduler's slip but time the game spent
// on purpose; its next tone keeps the delay. Within it a busy machine's slip (up to about 24 ms
// here with every core busy) is closed up: the tone follows the one before as it would have on
// time. What of it the sound card has already passed is not heard, as it would not have been
// heard had the schedule been stretched instead.
constexpr double kSlightlyLate = 0.025;

void sleep_for(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

void SdlHost::wait_until(double t) {
  wait(t, kYieldWindow);
}

void SdlHost::wait(double t, double yield_window) {
  for (;;) {
    pump_events();
    present_when_due();
    const double now = clock_.now();
    const double left = t - now;
    if (!(left > yield_window)) break;  // a moment that is no number is never waited for
    double sleep = left - yield_window;
    if (screen_changed() || redraw_) sleep = std::min(sleep, std::max(frame_due_ - now, 0.0));
    if (sleep > kEventWaitFrom) {
      SDL_WaitEventTimeout(nullptr, static_cast<int>((sleep - kEventWaitFrom) * 1000) + 1);
    } else {
      sleep_for(std::min(sleep, kLongestSleep));
    }
  }
  while (clock_.now() < t) std::this_thread::yield();
  deadline_ = t;
  deadline_counts_ = true;
}

double SdlHost::due() {
  const double now = clock_.now();
  // A deadline that is no number, or one the game overslept by more than a slip, does not count.
  if (deadline_counts_ && deadline_ <= now && now - deadline_ <= kSlightlyLate) return deadline_;
  return now;
}

void SdlHost::wait_frame() {
  wait(frame_due_, 0);
  present_when_due();
  // An unchanged screen is not presented, but its frame passes all the same.
  const double now = clock_.now();
  if (frame_due_ <= now) advance_frame(now);
}

void SdlHost::idle() {
  // An empty read is a pause of the game's own: what it sounds next starts from now.
  deadline_counts_ = false;
  present_when_due();
  const std::uint64_t generation = screen_.generation != nullptr ? *screen_.generation : 0;
  if (generation != idle_generation_) {
    idle_generation_ = generation;
    quiet_reads_ = 0;
  }
  if (quiet_reads_ < kQuietReads) ++quiet_reads_;
  // A game that keeps finding no key while nothing is drawn, sounded or left to present is
  // waiting for a player, and may sleep until one acts. Every loop that animates between its
  // reads (the space attack with the sound off) draws at each step and keeps the short wait.
  // A held pad button is not waiting: its repeats are due on time.
  const bool waiting_for_player = quiet_reads_ >= kQuietReads && !screen_changed() && !redraw_ &&
                                  (pads_ == nullptr || !pads_->any_held());
  // Wakes at once when an event arrives; the event stays queued for the next poll.
  SDL_WaitEventTimeout(nullptr, waiting_for_player ? kPlayerWaitMs : 1);
}

void SdlHost::advance_frame(double at) {
  frame_due_ += frame_seconds_;
  // After a quiet spell the next frame counts from now, not from the last one; a frame missed
  // by no more than a slip keeps its place, so that what moves a step a frame keeps its pace on
  // a busy machine.
  if (frame_due_ + kSlightlyLate <= at) frame_due_ = at + frame_seconds_;
}

}  // namespace vx
