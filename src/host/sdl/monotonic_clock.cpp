/*
 * Counts SDL performance-counter ticks since construction, subtracting as integers before dividing
 * by the frequency to keep precision.
 */
#include "host/sdl/monotonic_clock.h"

#include <SDL.h>

namespace vx {

MonotonicClock::MonotonicClock()
    : start_(SDL_GetPerformanceCounter()),
      frequency_(static_cast<double>(SDL_GetPerformanceFrequency())) {}

double MonotonicClock::now() const {
  return static_cast<double>(SDL_GetPerformanceCounter() - start_) / frequency_;
}

}  // namespace vx
