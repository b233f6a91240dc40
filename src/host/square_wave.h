// The tone generator's voice: the sound schedule rendered as a band-limited square wave, as a
// plain function over a buffer so that it can be heard, and checked, without a sound card.
#pragma once

#include <span>

#include "host/host.h"

namespace vx {

class SquareVoice {
 public:
  // A modest level: the speaker's square wave is loud and bright at full scale.
  static constexpr float kAmplitude = 0.2f;
  // Tones start and stop over this long instead of clicking.
  static constexpr double kRampSeconds = 0.0005;

  explicit SquareVoice(int sample_rate);

  // Renders out.size() samples, the first at host time `first`, one every 1/sample_rate
  // seconds. The schedule holds its entries in order of start and without overlaps. The phase
  // carries over from one call to the next and from one entry to the next, so a tone split
  // into entries of the same pitch sounds as one.
  void render(std::span<const ScheduledSound> schedule, double first, std::span<float> out);

  int sample_rate() const { return rate_; }
  // Nothing sounds, not even the end of a fade.
  bool quiet() const { return gain_ == 0; }

 private:
  float next_sample(int hz);
  int rate_;
  double phase_ = 0;  // 0 <= phase_ < 1: where in its period the wave is
  int hz_ = 0;        // the pitch last sounded, kept while the tone fades out
  float gain_ = 0;
};

}  // namespace vx
