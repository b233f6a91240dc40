// The sharp step down of --scale fit: the screen enlarged by whole pixels, then sampled at the
// centres of the smaller picture's pixels with linear weights, so that a pixel edge is at most
// one pixel of blend wide and every block inside it keeps its colour.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vx {

// One pixel of the picture along one axis: the screen's pixel it shows, and the next one it is
// mixed with by `weight` 256ths; inside a block the weight is 0 and both are the same pixel.
struct Tap {
  int first = 0;
  int second = 0;
  int weight = 0;
};

class StepDown {
 public:
  StepDown() = default;
  // `length` picture pixels over `screen_length` screen pixels first enlarged `scale` times.
  StepDown(int length, int screen_length, int scale);

  const Tap& operator[](int i) const { return taps_[static_cast<std::size_t>(i)]; }
  // The picture's pixels [begin_of(from), end_of(to)) are all that show screen pixels [from, to).
  int begin_of(int from) const { return begin_[static_cast<std::size_t>(from)]; }
  int end_of(int to) const { return end_[static_cast<std::size_t>(to)]; }

 private:
  std::vector<Tap> taps_;
  std::vector<int> begin_;  // by screen pixel, 0 to screen_length
  std::vector<int> end_;
};

// Two pixel values mixed, `weight` 256ths of the second, one channel mask at a time and rounded
// to the nearest step of each channel, so that it holds for any pixel format whose channels the
// masks name.
inline std::uint32_t mix(std::uint32_t first, std::uint32_t second, std::uint32_t weight,
                         const std::array<std::uint32_t, 4>& masks) {
  std::uint32_t out = 0;
  for (const std::uint32_t mask : masks) {
    const std::uint64_t sum = static_cast<std::uint64_t>(first & mask) * (256 - weight) +
                              static_cast<std::uint64_t>(second & mask) * weight +
                              (static_cast<std::uint64_t>(mask & (~mask + 1)) << 7);
    out |= static_cast<std::uint32_t>(sum >> 8) & mask;
  }
  return out;
}

}  // namespace vx
