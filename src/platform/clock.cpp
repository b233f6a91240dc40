/*
 * Gives the host's time of day as whole ticks or as text, both from a value held within the day.
 */
#include "platform/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vx {

namespace {

constexpr double kTicksPerSecond = 18.2;
constexpr double kSecondsPerDay = 86400;

// The host promises [0, 86400); keep to it whatever it says.
double day_seconds(Host& host) {
  const double t = host.time_of_day();
  return std::isnan(t) ? 0 : std::clamp(t, 0.0, kSecondsPerDay);
}

}  // namespace

float Clock::seconds_since_midnight() {
  // One second is 18.2 ticks, cut to 18, which gives about 0.989.
  const double ticks = std::floor(day_seconds(host_) * kTicksPerSecond);
  return static_cast<float>(ticks / kTicksPerSecond);
}

std::string Clock::clock_text() {
  // Rounding can reach 86400, as from 86399.6; the remainder makes that 00:00:00.
  const auto seconds = static_cast<long>(std::floor(day_seconds(host_) + 0.5)) % 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

}  // namespace vx
