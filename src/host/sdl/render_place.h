// Where in the sound schedule the sound card's next buffer begins. The card takes buffers at its
// own pace, which is never quite the clock's; the place keeps the card just behind the clock,
// far enough that everything it plays has been scheduled, and takes up the difference between
// the two paces only where the schedule is silent, so that no tone is ever cut or repeated.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace vx {

class RenderPlace {
 public:
  // Each buffer ends at least this long before the clock's time when it is asked for: the time a
  // tone may be scheduled after its moment and still be heard whole.
  static constexpr double kMargin = 0.003;
  // A card that keeps asking this much later than it must is brought forward (in a silence).
  static constexpr double kSettle = 0.002;
  // The card's last requests that count for how early it may ask: a card that asks in bursts
  // (a sound server taking several buffers at once) is kept behind its earliest request.
  static constexpr std::size_t kRemembered = 8;

  // The start, on the host's clock, of the buffer of `length` seconds the card asks for at
  // clock time `now`. silent(from, to) says whether the schedule sounds nothing in [from, to).
  template <class Silent>
  double next(double now, double length, Silent&& silent) {
    if (!anchored_) {
      anchored_ = true;
      place_ = now - length - kMargin;
      return advance(length);
    }
    // How much earlier than it must the buffer ends: below 0 it would reach past the clock.
    const double slack = now - kMargin - (place_ + length);
    slacks_[count_++ % kRemembered] = slack;
    const std::size_t remembered = std::min(count_, kRemembered);
    const double least = *std::min_element(slacks_.begin(), slacks_.begin() + remembered);
    // A move leaves a third of kSettle to spare, so that a card's ordinary unevenness does not
    // move the place back and forth.
    double shift = 0;
    if (slack < 0) {
      shift = slack - kSettle / 3;  // back, so that this buffer ends in the past
    } else if (least > kSettle) {
      shift = least - kSettle / 3;  // forward, as far as the earliest recent request allows
    }
    const double from = std::min(place_, place_ + shift);
    const double to = std::max(place_, place_ + shift) + length;
    if (shift != 0 && silent(from, to)) {
      place_ += shift;
      for (std::size_t i = 0; i < remembered; ++i) slacks_[i] -= shift;
    }
    return advance(length);
  }

 private:
  double advance(double length) {
    const double start = place_;
    place_ += length;
    return start;
  }

  bool anchored_ = false;
  double place_ = 0;  // where the next buffer begins
  std::array<double, kRemembered> slacks_{};
  std::size_t count_ = 0;
};

}  // namespace vx
