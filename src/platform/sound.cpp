#include "platform/sound.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// The range a PC speaker's timer divisor can produce.
constexpr float kLowestHz = 37;
constexpr float kHighestHz = 32767;
// About eleven hours: far beyond any tone of the game, small enough for an int.
constexpr double kMostUnits = 1 << 24;

}  // namespace

void SoundQueue::forget_finished(double now) {
  while (count_ > 0 && ends_[head_] <= now) {
    head_ = (head_ + 1) % kCapacity;
    --count_;
  }
}

std::size_t SoundQueue::unfinished() {
  forget_finished(host_.now());
  return count_;
}

void SoundQueue::tone(float hz, float ticks) {
  if (ticks == 0) {
    const double now = host_.now();
    host_.cut_sound(now);
    head_ = 0;
    count_ = 0;
    last_end_ = now;
    return;
  }
  // The length is counted in units, rounded to nearest with halves to even; NaN and lengths
  // that round to nothing make no sound.
  const double units = std::nearbyint(static_cast<double>(ticks) * 22.0);
  if (!(units >= 1)) return;
  const float pitch =
      std::isnan(hz) ? kLowestHz : std::clamp(std::nearbyint(hz), kLowestHz, kHighestHz);
  queue(static_cast<int>(pitch), static_cast<int>(std::min(units, kMostUnits)));
}

void SoundQueue::queue(int hz, int units) {
  if (units <= 0) return;
  // Room is needed in either mode: a foreground tone may follow a background tune.
  while (unfinished() >= kCapacity) host_.wait_until(ends_[head_]);

  const double now = host_.now();
  ScheduledSound entry;
  // From the moment the game was due at rather than from now: a game that woke a little late
  // from its last wait keeps the schedule it would have had on time.
  entry.start = std::max(std::min(now, host_.due()), last_end_);
  entry.end = entry.start + units * kUnitSeconds;
  entry.hz = std::max(hz, 0);
  entry.units = units;
  entry.background = background_;
  ends_[(head_ + count_) % kCapacity] = entry.end;
  ++count_;
  last_end_ = entry.end;
  host_.schedule_sound(entry);

  if (!background_) {
    while (unfinished() >= 2) host_.wait_until(ends_[head_]);
  }
}

void SoundQueue::reset() {
  background_ = false;
}

}  // namespace vx
