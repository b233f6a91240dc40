// A headless host that notes how deep the C++ stack is at every read of the keyboard, over the
// first reads and over the whole run: a game that hands over by returning phases reaches the
// same depth at its thousandth restart as at its first.
#pragma once

#include <algorithm>
#include <cstdint>

#include "host/headless/headless_host.h"

namespace vx::test {

class StackProbeHost : public HeadlessHost {
 public:
  void poll_keys(KeyQueue& keys) override {
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (polls() < early_polls) deepest_early = std::min(deepest_early, here);
    deepest = std::min(deepest, here);
    HeadlessHost::poll_keys(keys);
  }
  std::uint64_t early_polls = 0;
  std::uintptr_t deepest_early = UINTPTR_MAX;
  std::uintptr_t deepest = UINTPTR_MAX;
};

}  // namespace vx::test
