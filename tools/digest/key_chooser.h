// What a soak player presses next: keys weighted by the screen the game is reading keys on, so
// that random streams still aim, fire, raise shields, lose and win promotions, restart, type odd
// names and finish whole games, and the costly screens (the title's star field, a new scene)
// are passed quickly.
#pragma once

#include <array>
#include <cstdint>

#include "core/game.h"
#include "host/headless/headless_host.h"
#include "soak_random.h"

namespace vx::soak {

// Where a shooter means to fire from: its height and its angulo.
struct Aim {
  float y = 0;
  float angle = 0;
};

class KeyChooser {
 public:
  explicit KeyChooser(std::uint64_t seed) : rng_(seed) {}

  // Adds the next keys (or empty reads) to the host's script, for the game as it is now.
  void add_next(HeadlessHost& host, const Game& g);

  SoakRandom& random() { return rng_; }

 private:
  void name_entry(HeadlessHost& host);
  void key_loop(HeadlessHost& host, const Game& g, bool in_key_loop);
  void space_bar_wait(HeadlessHost& host, unsigned escape_weight);
  // Escape ends the program from most screens, so most random keys leave it out.
  void any_key(HeadlessHost& host, unsigned idle_weight, bool escape_too = false);
  Key random_key(bool escape_too = false);
  Aim sharpshooter(const Game& g, Side side);

  SoakRandom rng_;
  Reading last_asked_in_ = Reading::none;  // the operation that read keys at the last ask
  Aim aim_;                                // of the key loop now running
  std::array<Aim, 2> kept_aims_{};         // by side: the last clear aim found
};

}  // namespace vx::soak
