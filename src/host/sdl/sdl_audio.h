// The sound card side of the tone generator: the schedule the game writes and the audio thread
// plays. Without a working device the schedule is simply not kept, and the game, paced by its
// own clock, runs silent at the same speed.
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <mutex>
#include <span>

#include "host/host.h"
#include "host/sdl/monotonic_clock.h"
#include "host/sdl/render_place.h"
#include "host/square_wave.h"

namespace vx {

class SdlAudio {
 public:
  // More than the game's 32 queued tones, since entries that have ended on the game's clock
  // are still waiting to be heard for the length of the output latency.
  static constexpr std::size_t kCapacity = 256;

  // Opens the audio subsystem and the default device; failing that the host stays silent.
  explicit SdlAudio(const MonotonicClock& clock);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // A buffer of this many frames at 48 kHz is 10 ms: with the place's margins a tone reaches
  // SDL's callback 3 to 15 ms after its moment. (SDL's disk driver sleeps whole milliseconds per
  // buffer, so a buffer of whole milliseconds lets it keep close to the clock's pace.)
  static constexpr Uint16 kBufferFrames = 480;

  bool playing() const { return device_ != 0; }
  // The stretch of the schedule the last buffer held and when the card asked for it, for
  // measuring how long a tone takes from its moment to the card.
  struct Rendered {
    double asked_at = 0;
    double from = 0;
    double to = 0;
  };
  Rendered last_rendered();
  void schedule(const ScheduledSound& sound);
  void cut();

 private:
  static void callback(void* self, Uint8* stream, int bytes);
  void fill(std::span<float> out);

  const MonotonicClock& clock_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;

  std::mutex mutex_;  // guards entries_ and count_
  std::array<ScheduledSound, kCapacity> entries_{};
  std::size_t count_ = 0;

  // The audio thread's own.
  std::array<ScheduledSound, kCapacity> snapshot_{};
  SquareVoice voice_{48000};
  RenderPlace place_;
  Rendered rendered_;  // guarded by mutex_
};

}  // namespace vx
