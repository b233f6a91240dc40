// The headless host as a soak player: each time the key script runs dry it asks the key chooser
// for more, until the run's share of key reads is used up, and it notes at every read how deep
// the C++ stack is, by the operation that reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "key_chooser.h"

namespace vx::soak {

// The stack at the reads of one operation: how often it was entered, its shallowest and deepest
// depth (bytes below the run's base frame).
struct OperationDepth {
  Reading reading;
  std::uint64_t entries = 0;
  std::uintptr_t least = UINTPTR_MAX;
  std::uintptr_t most = 0;
};

class SoakHost : public HeadlessHost {
 public:
  SoakHost(double time_of_day, KeyChooser& chooser, std::uint64_t reads);

  // Set once the game exists; base is the frame that calls run_game.
  void attach(const Game& g, std::uintptr_t base) {
    game_ = &g;
    base_ = base;
  }

  void poll_keys(KeyQueue& keys) override;
  // A soak sounds millions of tones; the log of every one would only grow.
  void schedule_sound(const ScheduledSound&) override { ++sounds_; }
  void cut_sound(double) override { ++sounds_; }

  const std::vector<OperationDepth>& operations() const { return operations_; }
  std::uint64_t sounds() const { return sounds_; }
  Reading last_operation() const { return last_operation_.value_or(Reading::none); }
  // A rule of the game the state broke at some read, or empty.
  const std::string& broken_rule() const { return broken_rule_; }

 private:
  void note_depth(std::uintptr_t here);
  void check_state();

  KeyChooser& chooser_;
  std::uint64_t reads_;
  const Game* game_ = nullptr;
  std::uintptr_t base_ = 0;
  std::optional<Reading> last_operation_;
  std::vector<OperationDepth> operations_;
  std::uint64_t sounds_ = 0;
  std::string broken_rule_;
};

}  // namespace vx::soak
