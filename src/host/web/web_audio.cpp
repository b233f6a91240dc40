#include "host/web/web_audio.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <span>

namespace vx {

namespace {

// The output renders the stretch of the schedule that ended this long before it asked, so the
// game has surely scheduled all of it: the tones are heard late by this and the output's own
// buffering, but whole.
constexpr double kLead = 0.015;
// The page runs the output between the game's own work, so its requests come less evenly than
// a sound card's; beyond this the output catches up with the clock.
constexpr double kDriftAllowance = 0.1;
constexpr std::size_t kMostFrames = 16384;

}  // namespace

void WebAudio::start(int sample_rate) {
  voice_.emplace(sample_rate);
  anchored_ = false;
}

void WebAudio::schedule(const ScheduledSound& sound) {
  if (!started()) return;
  if (count_ == kCapacity) {
    // Only an output that has stopped asking lets this happen; the oldest are the least missed.
    std::move(entries_.begin() + 1, entries_.end(), entries_.begin());
    --count_;
  }
  entries_[count_++] = sound;
}

const float* WebAudio::render(std::size_t frames) {
  frames = std::min(frames, kMostFrames);
  samples_.assign(frames, 0.0f);
  if (!started()) return samples_.data();

  const double length = static_cast<double>(frames) / voice_->sample_rate();
  const double wanted_start = clock_() - length - kLead;
  if (!anchored_ || std::abs(next_sample_time_ - wanted_start) > kDriftAllowance) {
    next_sample_time_ = wanted_start;
    anchored_ = true;
  }
  // Entries follow one another, so those that have ended lie at the front.
  std::size_t ended = 0;
  while (ended < count_ && entries_[ended].end <= next_sample_time_) ++ended;
  std::move(entries_.begin() + ended, entries_.begin() + count_, entries_.begin());
  count_ -= ended;
  voice_->render(std::span(entries_.data(), count_), next_sample_time_, samples_);
  next_sample_time_ += length;
  return samples_.data();
}

}  // namespace vx

// Called by the page's sound output for its next buffer.
extern "C" EMSCRIPTEN_KEEPALIVE const float* vx_web_render_audio(vx::WebAudio* audio, int frames) {
  return audio->render(static_cast<std::size_t>(std::max(frames, 0)));
}
