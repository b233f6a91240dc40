#include "platform/random.h"

#include <bit>
#include <cmath>
#include <limits>

namespace vx {

namespace {

// The state walks a Weyl sequence (an odd step, so every 32-bit value comes round once) and
// each output is a strong mix of it, so no state, zero included, is a stuck one.
constexpr std::uint32_t kStep = 0x9E3779B9u;

std::uint32_t mix(std::uint32_t z) {
  z = (z ^ (z >> 16)) * 0x7FEB352Du;
  z = (z ^ (z >> 15)) * 0x846CA68Bu;
  return z ^ (z >> 16);
}

}  // namespace

float Random::random_unit() {
  state_ += kStep;
  const std::uint32_t k = mix(state_) >> 8;  // 24 bits: exact in a float
  return static_cast<float>(k) * 0x1p-24f;
}

float Random::draw_from(float r, float a, float b) {
  const float drawn = std::floor(r * a + b);
  // r < 1, yet r × a + b can round up to a + b exactly; take the whole number below it then.
  const float limit = a + b;
  if (a > 0 && drawn >= limit) {
    return std::floor(std::nextafter(limit, -std::numeric_limits<float>::infinity()));
  }
  return drawn;
}

float Random::draw(float a, float b) {
  return draw_from(random_unit(), a, b);
}

void Random::reseed(float v) {
  // Values that compare equal restart equally: -0 is 0 and every NaN is one NaN.
  if (v == 0) v = 0;
  if (std::isnan(v)) v = std::numeric_limits<float>::quiet_NaN();
  state_ = mix(std::bit_cast<std::uint32_t>(v) ^ 0x5BD1E995u);
}

}  // namespace vx
