// The seeded host as a soak player: it notes at every read how deep the C++ stack is, by the
// operation that reads, and whether the state breaks a rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "digest/seeded_host.h"

namespace vx::soak {

// The stack at the reads of one operation: how often it was entered, its shallowest and deepest
// depth (bytes below the run's base frame).
struct OperationDepth {
  Reading reading;
  std::uint64_t entries = 0;
  std::uintptr_t least = UINTPTR_MAX;
  std::uintptr_t most = 0;
};

class SoakHost : public SeededHost {
 public:
  SoakHost(double time_of_day, KeyChooser& chooser, std::uint64_t reads);

  // Set once the game exists; base is the frame that calls run_game.
  void attach(const Game& g, std::uintptr_t base) {
    SeededHost::attach(g);
    base_ = base;
  }

  void poll_keys(KeyQueue& keys) override;

  const std::vector<OperationDepth>& operations() const { return operations_; }
  Reading last_operation() const { return last_operation_.value_or(Reading::none); }
  // A rule of the game the state broke at some read, or empty.
  const std::string& broken_rule() const { return broken_rule_; }

 private:
  void note_depth(std::uintptr_t here);
  void check_state();

  std::uintptr_t base_ = 0;
  std::optional<Reading> last_operation_;
  std::vector<OperationDepth> operations_;
  std::string broken_rule_;
};

}  // namespace vx::soak
