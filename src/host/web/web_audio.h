// The page's side of the tone generator: the schedule the game writes, rendered by the same
// band-limited square wave as on the desktop whenever the browser's sound output asks for more.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "host/host.h"
#include "host/square_wave.h"

namespace vx {

class WebAudio {
 public:
  // More than the game's 32 queued tones: entries that have ended on the game's clock still
  // wait to be heard for the length of the output latency.
  static constexpr std::size_t kCapacity = 256;

  explicit WebAudio(std::function<double()> clock) : clock_(std::move(clock)) {}

  // Called once the output is open at the given sample rate.
  void start(int sample_rate);
  bool started() const { return voice_.has_value(); }
  void schedule(const ScheduledSound& sound);
  void cut() { count_ = 0; }
  // The next `frames` samples of the output, at the voice's sample rate.
  const float* render(std::size_t frames);

 private:
  std::function<double()> clock_;
  std::array<ScheduledSound, kCapacity> entries_{};
  std::size_t count_ = 0;
  std::optional<SquareVoice> voice_;
  std::vector<float> samples_;
  double next_sample_time_ = 0;
  bool anchored_ = false;
};

}  // namespace vx
