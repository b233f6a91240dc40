// Everything the game draws, plays and listens through, asking one host.
#pragma once

#include "host/host.h"
#include "platform/clock.h"
#include "platform/drawing_string.h"
#include "platform/keyboard.h"
#include "platform/music.h"
#include "platform/number_format.h"
#include "platform/random.h"
#include "platform/screen.h"

namespace vx {

struct Platform {
  explicit Platform(Host& h) : host(h), sound(h), music(sound), keyboard(h), clock(h) {
    host.set_screen(screen.source());
  }
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  Host& host;
  Screen screen;
  SoundQueue sound;
  Music music;
  Keyboard keyboard;
  Clock clock;
  Random random;

  // Shorthands with the names the game's rules use.
  void run_drawing_string(std::string_view text) { vx::run_drawing_string(screen, text); }
  void tone(float hz, float ticks) { sound.tone(hz, ticks); }
  void play_music_string(std::string_view text, std::span<const TuneRef> tunes = {}) {
    music.play(text, tunes);
  }
  Key poll_key() { return keyboard.poll_key(); }
  void wait_frame() { host.wait_frame(); }
};

}  // namespace vx
