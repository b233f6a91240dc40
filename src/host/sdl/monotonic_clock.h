// The host's monotonic clock, read by the game's thread and the audio thread alike.
#pragma once

#include <cstdint>

namespace vx {

class MonotonicClock {
 public:
  MonotonicClock();
  // Seconds since the clock was made.
  double now() const;

 private:
  std::uint64_t start_;
  double frequency_;
};

}  // namespace vx
