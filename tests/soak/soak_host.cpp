/*
 * Each poll records the stack depth under the reading the game waits in, then tests the ships and
 * the turn, and only then passes the keys to the seeded host. Findings build up in the object
 * until its owner reads them. A game must be attached before the first poll.
 */
#include "soak_host.h"

#include <algorithm>
#include <cmath>

namespace vx::soak {

SoakHost::SoakHost(double time_of_day, KeyChooser& chooser, std::uint64_t reads)
    : SeededHost(time_of_day, chooser, reads) {}

void SoakHost::note_depth(std::uintptr_t here) {
  const Reading reading = game().waiting_in;
  OperationDepth* op = nullptr;
  for (OperationDepth& o : operations_)
    if (o.reading == reading) op = &o;
  if (!op) op = &operations_.emplace_back(OperationDepth{reading});
  // Polls in a row with one reading are a single entry: A, A, B, A gives A two.
  if (last_operation_ != reading) ++op->entries;
  last_operation_ = reading;
  // Assumes a stack that grows downwards; the test keeps the unsigned difference from wrapping.
  const std::uintptr_t depth = base_ > here ? base_ - here : 0;
  op->least = std::min(op->least, depth);
  op->most = std::max(op->most, depth);
}

// A few rules no key may break: a registered game keeps its ranks, shields, fuel and angles in
// range.
void SoakHost::check_state() {
  if (!broken_rule_.empty() || game().s.turn == Turn::none) return;
  for (const ShipState& ship : game().s.ships) {
    if (ship.posto < 1 || ship.posto > 12) broken_rule_ = "posto out of 1..12";
    if (ship.escudo < 0) broken_rule_ = "escudo below 0";
    if (ship.comb < 0 || ship.comb > 150) broken_rule_ = "comb out of 0..150";
    // Negated so that a NaN fails too.
    if (!(std::fabs(ship.angulo) <= 90)) broken_rule_ = "angulo out of -90..90";
    if (ship.name.size() > 10) broken_rule_ = "a name longer than 10";
  }
  if (game().s.turn != Turn::left && game().s.turn != Turn::right)
    broken_rule_ = "turn neither 1 nor 2";
}

void SoakHost::poll_keys(KeyQueue& keys) {
  note_depth(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
  check_state();
  SeededHost::poll_keys(keys);
}

}  // namespace vx::soak
