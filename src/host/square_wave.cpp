#include "host/square_wave.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// The correction that turns a jump of the naive wave into a band-limited step (polynomial
// BLEP): t is the place in the period relative to the jump, dt one sample's share of it.
double blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

}  // namespace

SquareVoice::SquareVoice(int sample_rate) : rate_(std::max(sample_rate, 1)) {}

float SquareVoice::next_sample(int hz) {
  // Pitches from half the sample rate up cannot be drawn and would not be heard: silence.
  const bool sounding = hz > 0 && 2 * static_cast<long>(hz) < rate_;
  if (sounding) hz_ = hz;
  const float target = sounding ? kAmplitude : 0.0f;
  const float step = static_cast<float>(kAmplitude / std::max(kRampSeconds * rate_, 1.0));
  gain_ = gain_ < target ? std::min(gain_ + step, target) : std::max(gain_ - step, target);
  if (gain_ == 0) {
    hz_ = 0;
    return 0;
  }

  const double dt = static_cast<double>(hz_) / rate_;
  double half = phase_ + 0.5;
  if (half >= 1) half -= 1;
  const double wave = (phase_ < 0.5 ? 1.0 : -1.0) + blep(phase_, dt) - blep(half, dt);
  phase_ += dt;
  if (phase_ >= 1) phase_ -= 1;
  return static_cast<float>(wave) * gain_;
}

void SquareVoice::render(std::span<const ScheduledSound> schedule, double first,
                         std::span<float> out) {
  // Nothing to sound and nothing fading: the card waits in silence most of the time, at no cost.
  if (schedule.empty() && gain_ == 0) {
    std::fill(out.begin(), out.end(), 0.0f);
    hz_ = 0;
    return;
  }
  std::size_t entry = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = first + static_cast<double>(i) / rate_;
    while (entry < schedule.size() && schedule[entry].end <= t) ++entry;
    const bool active = entry < schedule.size() && schedule[entry].start <= t;
    out[i] = next_sample(active ? schedule[entry].hz : 0);
  }
}

}  // namespace vx
