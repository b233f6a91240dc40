// The pseudo-random generator: the same state at every program run, restartable from a value.
#pragma once

#include <cstdint>

namespace vx {

class Random {
 public:
  // [0, 1), never 1.0.
  float random_unit();
  // floor(random_unit × a + b), the game's one way of drawing; never reaches a + b for a > 0.
  float draw(float a, float b);
  // Restarts the generator from v alone: equal values give equal sequences.
  void reseed(float v);
  // The draw itself for a given r from random_unit, kept apart so its guard can be shown.
  static float draw_from(float r, float a, float b);
  // Where the generator stands, for a digest of the game.
  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_ = 0x2545F491u;
};

}  // namespace vx
