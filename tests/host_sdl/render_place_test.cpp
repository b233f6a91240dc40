// The sound card's place in the schedule against cards that ask for buffers at other paces than
// the clock's: it follows the card inside a tone and catches up with the clock in silences.
#include "host/sdl/render_place.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vx {
namespace {

constexpr double kLength = 0.010;  // one buffer
// The schedule: a tone from 1 s to 3 s, silence around it.
constexpr double kToneStart = 1.0;
constexpr double kToneEnd = 3.0;

bool silent(double from, double to) {
  return to <= kToneStart || from >= kToneEnd;
}

struct Card {
  std::string name;
  double pace;  // buffers asked for per buffer's length of the clock
  int burst;    // buffers asked for at once
};

TEST(RenderPlace, FollowsTheCardInsideAToneAndCatchesUpInSilence) {
  const Card cards[] = {
      {"at the clock's pace", 1.0, 1},
      {"5 % slow", 0.95, 1},
      {"5 % fast", 1.05, 1},
      {"in bursts of three", 1.0, 3},
  };
  for (const Card& card : cards) {
    RenderPlace place;
    double previous_end = NAN;
    double worst_inside = -1;
    bool cut_inside = false;
    double latest_in_silence = 0;    // how far behind the clock a buffer ended, late silence
    double earliest_in_silence = 1;  // the least, negative when it reached past the clock
    const double period = kLength / card.pace;
    for (int request = 0; request < 500 * card.burst; ++request) {
      // A burst's buffers are asked for at the same moment.
      const double now = 0.05 + period * card.burst * static_cast<double>(request / card.burst);
      const double start = place.next(now, kLength, silent);
      const double end = start + kLength;
      // Inside the tone the card plays the schedule without a break or a repeat.
      if (start < kToneEnd && end > kToneStart && !std::isnan(previous_end)) {
        cut_inside = cut_inside || std::abs(start - previous_end) > 1e-9;
        worst_inside = std::max(worst_inside, end - now);
      }
      previous_end = end;
      // In the last second of silence, after the tone.
      if (start > kToneEnd + 1.0) {
        latest_in_silence = std::max(latest_in_silence, now - end);
        earliest_in_silence = std::min(earliest_in_silence, now - end);
      }
    }
    EXPECT_FALSE(cut_inside) << card.name;
    // Settled again: never past the clock, and within a few buffers of it (the slow card was 0.1 s
    // behind when the tone ended).
    EXPECT_GE(earliest_in_silence, RenderPlace::kMargin - 1e-9) << card.name;
    EXPECT_LE(latest_in_silence, RenderPlace::kMargin + RenderPlace::kSettle + 2 * period)
        << card.name;
    // Only a fast card reaches past the clock inside a long tone: there the schedule may not
    // have been written yet, which the margin covers only so far.
    if (card.pace <= 1.0) {
      EXPECT_LE(worst_inside, -RenderPlace::kMargin + 1e-9) << card.name;
    }
  }
}

}  // namespace
}  // namespace vx
