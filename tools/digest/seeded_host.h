// The seeded key streams the soak plays and the digest tool prints: the headless host asks the
// key chooser for more keys each time its script runs dry, until the run's share of key reads is
// used up. A seed gives the same stream in every build, so two builds that compute alike play
// the same games from it.
#pragma once

#include <cstdint>

#include "core/game.h"
#include "host/headless/headless_host.h"
#include "key_chooser.h"
#include "soak_random.h"

namespace vx::soak {

class SeededHost : public HeadlessHost {
 public:
  SeededHost(double time_of_day, KeyChooser& chooser, std::uint64_t reads);

  // Set once the game exists: the chooser picks keys for the screen it reads them on.
  void attach(const Game& g) { game_ = &g; }
  const Game& game() const { return *game_; }

  void poll_keys(KeyQueue& keys) override;
  // A stream sounds millions of tones; the log of every one would only grow.
  void schedule_sound(const ScheduledSound&) override { ++sounds_; }
  void cut_sound(double) override { ++sounds_; }
  std::uint64_t sounds() const { return sounds_; }

 private:
  KeyChooser& chooser_;
  std::uint64_t reads_;
  const Game* game_ = nullptr;
  std::uint64_t sounds_ = 0;
};

// Where a run's clock starts: mostly any moment of the day; now and then just before midnight,
// so the clock wraps mid-run.
double start_clock(SoakRandom& rng);

}  // namespace vx::soak
