#include "host/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

constexpr int kSampleRate = 48000;
constexpr Uint16 kBufferFrames = 512;  // about 11 ms
// The audio thread renders the stretch of the schedule that ended this long before the buffer
// was asked for, so the game has surely scheduled all of it: the tones are heard a few tens of
// milliseconds late, but whole.
constexpr double kLead = 0.012;
// How far the sound card's clock may wander from ours before the audio thread catches up.
constexpr double kDriftAllowance = 0.02;

}  // namespace

SdlAudio::SdlAudio(const MonotonicClock& clock) : clock_(clock) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  subsystem_ = true;

  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kBufferFrames;
  want.callback = &SdlAudio::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // SDL converts to whatever the device wants, so the voice always renders this format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) return;
  voice_ = SquareVoice(have.freq);
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::schedule(const ScheduledSound& sound) {
  if (device_ == 0) return;
  std::lock_guard lock(mutex_);
  if (count_ == kCapacity) {
    // Only a stalled device lets this happen; the oldest entries are the least missed.
    std::move(entries_.begin() + 1, entries_.end(), entries_.begin());
    --count_;
  }
  entries_[count_++] = sound;
}

void SdlAudio::cut() {
  std::lock_guard lock(mutex_);
  count_ = 0;
}

void SdlAudio::callback(void* self, Uint8* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  const auto frames = static_cast<std::size_t>(std::max(bytes, 0)) / sizeof(float);
  audio->fill(std::span<float>(reinterpret_cast<float*>(stream), frames));
}

void SdlAudio::fill(std::span<float> out) {
  const double rate = voice_.sample_rate();
  const double length = static_cast<double>(out.size()) / rate;
  const double wanted_start = clock_.now() - length - kLead;
  if (!anchored_ || std::abs(next_sample_time_ - wanted_start) > kDriftAllowance) {
    next_sample_time_ = wanted_start;
    anchored_ = true;
  }
  const double end = next_sample_time_ + length;

  std::size_t taken = 0;
  {
    std::lock_guard lock(mutex_);
    // Entries follow one another, so those that have ended lie at the front.
    std::size_t ended = 0;
    while (ended < count_ && entries_[ended].end <= next_sample_time_) ++ended;
    std::move(entries_.begin() + ended, entries_.begin() + count_, entries_.begin());
    count_ -= ended;
    for (; taken < count_ && entries_[taken].start < end; ++taken)
      snapshot_[taken] = entries_[taken];
  }
  voice_.render(std::span(snapshot_.data(), taken), next_sample_time_, out);
  next_sample_time_ = end;
}

}  // namespace vx
