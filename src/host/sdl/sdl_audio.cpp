#include "host/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

constexpr int kSampleRate = 48000;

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

SdlAudio::Rendered SdlAudio::last_rendered() {
  std::lock_guard lock(mutex_);
  return rendered_;
}

void SdlAudio::callback(void* self, Uint8* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  const auto frames = static_cast<std::size_t>(std::max(bytes, 0)) / sizeof(float);
  audio->fill(std::span<float>(reinterpret_cast<float*>(stream), frames));
}

void SdlAudio::fill(std::span<float> out) {
  const double length = static_cast<double>(out.size()) / voice_.sample_rate();
  std::size_t taken = 0;
  double start = 0;
  {
    std::lock_guard lock(mutex_);
    rendered_.asked_at = clock_.now();
    // The place moves only where nothing sounds: no entry but silences in the stretch it skips
    // or repeats, and the voice not fading out.
    start = place_.next(rendered_.asked_at, length, [&](double from, double to) {
      if (!voice_.quiet()) return false;
      for (std::size_t i = 0; i < count_ && entries_[i].start < to; ++i) {
        if (entries_[i].hz > 0 && entries_[i].end > from) return false;
      }
      return true;
    });
    // Entries follow one another, so those that have ended lie at the front.
    std::size_t ended = 0;
    while (ended < count_ && entries_[ended].end <= start) ++ended;
    std::move(entries_.begin() + ended, entries_.begin() + count_, entries_.begin());
    count_ -= ended;
    const double end = start + length;
    rendered_.from = start;
    rendered_.to = end;
    for (; taken < count_ && entries_[taken].start < end; ++taken)
      snapshot_[taken] = entries_[taken];
  }
  voice_.render(std::span(snapshot_.data(), taken), start, out);
}

}  // namespace vx
