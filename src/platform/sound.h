// The one-voice tone generator: a 32-entry queue shared by tones and music strings, with the
// foreground and background modes, scheduled on the host's clock.
#pragma once

#include <array>
#include <cstddef>

#include "host/host.h"

namespace vx {

inline constexpr double kTickSeconds = 1.0 / 18.2;
inline constexpr double kUnitSeconds = kTickSeconds / 22.0;  // tones are queued in these units

class SoundQueue {
 public:
  static constexpr std::size_t kCapacity = 32;
  explicit SoundQueue(Host& host) : host_(host) {}

  // hz for the given clock ticks. Exactly 0 ticks silences at once and empties the queue; a
  // length that rounds to 0 units does nothing. Foreground: returns once the sound before it has
  // ended; background: waits only for room in the queue.
  void tone(float hz, float ticks);
  // Queues one entry of the given units (hz 0: a silence), waiting as the mode requires.
  void queue(int hz, int units);
  void set_background(bool on) { background_ = on; }
  bool background() const { return background_; }
  // Entries not yet finished at the host's present time.
  std::size_t unfinished();
  // The time at which everything queued has sounded.
  double end_of_queue() const { return last_end_; }
  void reset();  // foreground again (a new program start); the queue keeps playing

 private:
  void forget_finished(double now);
  Host& host_;
  std::array<double, kCapacity> ends_{};  // end times of the unfinished entries, oldest first
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  double last_end_ = 0;
  bool background_ = false;
};

}  // namespace vx
