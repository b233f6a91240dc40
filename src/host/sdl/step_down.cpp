#include "host/sdl/step_down.h"

#include <algorithm>

namespace vx {

StepDown::StepDown(int length, int screen_length, int scale)
    : taps_(static_cast<std::size_t>(std::max(length, 0))),
      begin_(static_cast<std::size_t>(screen_length) + 1, std::max(length, 0)),
      end_(static_cast<std::size_t>(screen_length) + 1, std::max(length, 0)) {
  const int whole = std::max(scale, 1);
  const long enlarged = static_cast<long>(screen_length) * whole;
  // Where the centre of each picture pixel falls in the enlarged screen, to the nearest 256th of
  // its pixels: (i + 1/2) * enlarged / length - 1/2, never below 0 since the enlarged screen is
  // no smaller.
  int reached = -1;  // the last screen pixel a picture pixel so far shows
  for (int i = 0; i < length; ++i) {
    const long at =
        std::max(0L, ((2L * i + 1) * enlarged * 256 - 256L * length + length) / (2L * length));
    const long pixel = at >> 8;
    Tap& tap = taps_[static_cast<std::size_t>(i)];
    tap.first = static_cast<int>(pixel / whole);
    const int next = static_cast<int>(std::min(pixel + 1, enlarged - 1) / whole);
    tap.weight = next != tap.first ? static_cast<int>(at & 255) : 0;
    tap.second = tap.weight > 0 ? next : tap.first;
    for (int s = reached + 1; s <= tap.second; ++s) begin_[static_cast<std::size_t>(s)] = i;
    reached = std::max(reached, tap.second);
  }
  for (int s = 0, i = 0; s <= screen_length; ++s) {
    while (i < length && taps_[static_cast<std::size_t>(i)].first < s) ++i;
    end_[static_cast<std::size_t>(s)] = i;
  }
}

}  // namespace vx
