// The music-string language, played through the tone generator's queue.
#pragma once

#include <span>
#include <string_view>

#include "platform/sound.h"

namespace vx {

// A stored tune that a music string can play at its "X" command, written "X" + name + ";".
struct TuneRef {
  std::string_view name;
  std::string_view text;
};

// The music-string language: octave, length, tempo, notes, "MB" and "X" references. Its state
// carries over from one string to the next.
class Music {
 public:
  explicit Music(SoundQueue& queue) : queue_(queue) {}
  void play(std::string_view text, std::span<const TuneRef> tunes = {});
  void reset();  // octave 4, length 4, tempo 120, normal articulation, foreground
  int octave() const { return octave_; }
  int length() const { return length_; }
  int tempo() const { return tempo_; }

 private:
  void play_depth(std::string_view text, std::span<const TuneRef> tunes, int depth);
  SoundQueue& queue_;
  int octave_ = 4;
  int length_ = 4;
  int tempo_ = 120;
};

}  // namespace vx
