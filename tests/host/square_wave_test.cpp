// The square-wave voice over plain buffers: pitch, silence and seamless entries.
#include "host/square_wave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vx {
namespace {

constexpr int kRate = 44100;

// Sets only times and pitch; the other fields keep their defaults.
ScheduledSound entry(double start, double end, int hz) {
  ScheduledSound s;
  s.start = start;
  s.end = end;
  s.hz = hz;
  return s;
}

// Renders the schedule in buffers of `chunk` samples, as an audio callback would ask for them. One
// voice serves all the buffers, so whatever it carries over from one to the next is tested too.
// The last buffer may be shorter; `chunk` must be above zero or the loop never ends.
std::vector<float> render(const std::vector<ScheduledSound>& schedule, double seconds,
                          int chunk = 512) {
  SquareVoice voice(kRate);
  std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t at = 0; at < out.size(); at += static_cast<std::size_t>(chunk)) {
    const std::size_t n = std::min(out.size() - at, static_cast<std::size_t>(chunk));
    voice.render(schedule, static_cast<double>(at) / kRate, std::span(out.data() + at, n));
  }
  return out;
}

// Indexes of the samples where the wave goes from below zero to zero or above. A start out of
// silence is not counted, since the sample before it is 0 and not negative.
std::vector<std::size_t> rising_crossings(const std::vector<float>& wave) {
  std::vector<std::size_t> at;
  for (std::size_t i = 1; i < wave.size(); ++i) {
    if (wave[i - 1] < 0 && wave[i] >= 0) at.push_back(i);
  }
  return at;
}

TEST(SquareVoice, PlaysThePitchAsked) {
  for (int hz : {1000, 37, 440, 5000}) {
    const auto wave = render({entry(0, 1, hz)}, 1);
    const auto crossings = rising_crossings(wave);
    ASSERT_GE(crossings.size(), 2u) << hz;
    // n crossings enclose n - 1 periods. At 1000 Hz a period is 44.1 samples, and the mean may be
    // off by one percent, 0.441.
    const double period = static_cast<double>(crossings.back() - crossings.front()) /
                          static_cast<double>(crossings.size() - 1);
    EXPECT_NEAR(period, static_cast<double>(kRate) / hz, 0.01 * kRate / hz) << hz;
    // The wave lasts one second, so the crossings number about the pitch itself.
    EXPECT_NEAR(static_cast<double>(crossings.size()), hz, 2) << hz;
  }
}

TEST(SquareVoice, StaysWithinItsLevel) {
  const auto wave = render({entry(0, 0.1, 1000), entry(0.1, 0.2, 12000), entry(0.2, 0.3, 37)}, 0.3);
  // Compared by size without sign, so a trough that is too deep counts as much as a peak.
  const float loudest = *std::max_element(
      wave.begin(), wave.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
  EXPECT_LE(std::abs(loudest), SquareVoice::kAmplitude * 1.01f);
  EXPECT_GE(std::abs(loudest), SquareVoice::kAmplitude * 0.9f);
}

// In order: no entries, a rest of 0 Hz, half the sample rate, a pitch above that, and an entry
// that starts after the half second rendered.
TEST(SquareVoice, IsSilentForRestsForGapsAndForPitchesItCannotDraw) {
  for (const auto& schedule : std::vector<std::vector<ScheduledSound>>{{},
                                                                       {entry(0, 1, 0)},
                                                                       {entry(0, 1, kRate / 2)},
                                                                       {entry(0, 1, 32767)},
                                                                       {entry(2, 3, 440)}}) {
    const auto wave = render(schedule, 0.5);
    EXPECT_TRUE(std::all_of(wave.begin(), wave.end(), [](float v) { return v == 0; }));
  }
}

TEST(SquareVoice, FadesOutQuicklyAfterTheLastEntry) {
  const auto wave = render({entry(0, 0.1, 1000)}, 0.2);
  // Two ramp lengths after the end leave the fade room to finish; from there on the samples must
  // be exactly 0.
  const auto after = static_cast<std::size_t>((0.1 + 2 * SquareVoice::kRampSeconds) * kRate);
  EXPECT_TRUE(std::all_of(wave.begin() + static_cast<std::ptrdiff_t>(after), wave.end(),
                          [](float v) { return v == 0; }));
}

TEST(SquareVoice, EntriesOfOnePitchJoinWithoutASeam) {
  // Boundaries that fall mid-period, and buffers that end elsewhere, change nothing.
  const auto whole = render({entry(0, 0.3, 1000)}, 0.3);
  // At 1000 Hz the first seam falls 10.49 periods in and the second 123.4. Buffers of 333 samples
  // rather than 512 also put the buffer edges elsewhere.
  const auto split = render(
      {entry(0, 0.01049, 1000), entry(0.01049, 0.1234, 1000), entry(0.1234, 0.3, 1000)}, 0.3, 333);
  ASSERT_EQ(whole.size(), split.size());
  for (std::size_t i = 0; i < whole.size(); ++i) ASSERT_FLOAT_EQ(whole[i], split[i]) << i;
}

}  // namespace
}  // namespace vx
