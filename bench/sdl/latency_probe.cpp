// How long a tone takes from its moment on the host's clock to the sound card's callback that
// renders its first sample: what a key's tone adds to the key, once the game has queued it.
// Schedules 200 short tones at random moments, each starting at once as a key's tone does, and
// watches for the buffer that holds each start.
//
// Runs on whatever SDL_AUDIODRIVER names (the dummy and disk drivers ask at a steady pace, as a
// card does). Prints the median, the 95th percentile and the largest delay (a device thread that
// wakes late adds its lateness), and the buffer asked for.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "host/sdl/monotonic_clock.h"
#include "host/sdl/sdl_audio.h"

int main() {
  if (SDL_Init(0) != 0) return 1;
  int result = 0;
  {
    vx::MonotonicClock clock;
    vx::SdlAudio audio(clock);
    if (!audio.playing()) {
      std::fprintf(stderr, "latency_probe: no audio device\n");
      result = 1;
    } else {
      std::mt19937 random(1);
      std::vector<double> delays;
      for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(20'000 + random() % 15'000));
        vx::ScheduledSound tone;
        tone.start = clock.now();
        tone.end = tone.start + 0.005;
        tone.hz = 440;
        tone.units = 2;
        audio.schedule(tone);
        for (;;) {
          const vx::SdlAudio::Rendered r = audio.last_rendered();
          if (r.to > tone.start) {
            // The card may have asked for the buffer holding the start before the tone existed
            // (then the tone was cut); that shows as a negative delay and counts as nothing.
            delays.push_back(r.from <= tone.start ? r.asked_at - tone.start : -1);
            break;
          }
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
      }
      std::sort(delays.begin(), delays.end());
      const long cut = std::count_if(delays.begin(), delays.end(), [](double d) { return d < 0; });
      std::printf(
          "latency: tone to callback median %.1f ms, 95th percentile %.1f ms, largest "
          "%.1f ms, %ld of %zu cut; buffer %d frames at 48 kHz\n",
          1000 * delays[delays.size() / 2], 1000 * delays[delays.size() * 95 / 100],
          1000 * delays.back(), cut, delays.size(), vx::SdlAudio::kBufferFrames);
    }
  }
  SDL_Quit();
  return result;
}
