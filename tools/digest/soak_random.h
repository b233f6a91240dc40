// The soak's own random source (splitmix64): the key streams must not depend on the game's
// generator, or a change to the game's draws would change what the soak plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace vx::soak {

class SoakRandom {
 public:
  explicit SoakRandom(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // 0 .. n-1 (n > 0); the modulo bias is far below anything a soak could notice.
  std::uint64_t below(std::uint64_t n) { return next() % n; }
  int between(int lo, int hi) {
    return lo + static_cast<int>(below(static_cast<std::uint64_t>(hi - lo + 1)));
  }
  bool one_in(std::uint64_t n) { return below(n) == 0; }
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

  // The index of the weight that was drawn, each with its weight's share of the total.
  std::size_t pick(std::initializer_list<unsigned> weights) {
    unsigned total = 0;
    for (unsigned w : weights) total += w;
    std::uint64_t r = below(total);
    std::size_t i = 0;
    for (unsigned w : weights) {
      if (r < w) return i;
      r -= w;
      ++i;
    }
    return i - 1;
  }

 private:
  std::uint64_t state_;
};

}  // namespace vx::soak
