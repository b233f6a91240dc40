// Sine and cosine: the argument is brought into [-pi/4, pi/4] in double precision by the nearest
// multiple of pi/2, and a short polynomial in double gives the result, rounded once to float.
// Tangent: the same reduction, then a polynomial in float with the extra care glibc takes near
// pi/4 and for the cotangent. These follow the algorithms of Arm's Optimized Routines (MIT) and of
// Sun's fdlibm as glibc 2.36 carries them; the constants are theirs, so that the results are too
// (their notices: third_party_notices/float-maths-notices.txt). This file is built without
// contracting a * b + c into one rounding, which would change them.
#include "platform/float_maths.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace vx {
namespace {

struct SineTable {
  double c0, c1, c2, c3, c4;  // cosine polynomial
  double s1, s2, s3;          // sine polynomial
};

// The second table gives -cos, so that a half turn's sign costs nothing.
constexpr SineTable kSineTables[2] = {
    {0x1p0, -0x1.ffffffd0c621cp-2, 0x1.55553e1068f19p-5, -0x1.6c087e89a359dp-10,
     0x1.99343027bf8c3p-16, -0x1.555545995a603p-3, 0x1.1107605230bc4p-7, -0x1.994eb3774cf24p-13},
    {-0x1p0, 0x1.ffffffd0c621cp-2, -0x1.55553e1068f19p-5, 0x1.6c087e89a359dp-10,
     -0x1.99343027bf8c3p-16, -0x1.555545995a603p-3, 0x1.1107605230bc4p-7, -0x1.994eb3774cf24p-13},
};
constexpr double kQuarterSigns[4] = {1.0, -1.0, -1.0, 1.0};
constexpr double kTwoOverPiScaled = 0x1.45F306DC9C883p+23;  // 2/pi × 2^24
constexpr double kHalfPi = 0x1.921FB54442D18p0;

// The exponent bits of |x|, for comparing magnitudes as the reference library does.
std::uint32_t magnitude_bits(float x) {
  return (std::bit_cast<std::uint32_t>(x) >> 20) & 0x7ff;
}

bool in_range(float x) {
  return std::fabs(x) < 120.0f;
}

// x - n pi/2 for the nearest n (|x| < 120).
double reduce(double x, int& quarter) {
  quarter = (static_cast<std::int32_t>(x * kTwoOverPiScaled) + 0x800000) >> 24;
  return x - quarter * kHalfPi;
}

// sin(x) for an even quarter, else cos(x), from the table given.
double sine_polynomial(double x, double x2, const SineTable& t, int quarter) {
  if ((quarter & 1) == 0) {
    const double x3 = x * x2;
    const double tail = t.s2 + x2 * t.s3;
    const double x7 = x3 * x2;
    const double head = x + x3 * t.s1;
    return head + x7 * tail;
  }
  const double x4 = x2 * x2;
  const double tail = t.c3 + x2 * t.c4;
  const double low = t.c0 + x2 * t.c1;
  const double x6 = x4 * x2;
  const double head = low + x4 * t.c2;
  return head + x6 * tail;
}

// The sine (cosine: quarter_shift 1) of an x in range.
float sine_or_cosine(float y, int quarter_shift) {
  constexpr float kQuarterPi = 0x1.921FB6p-1f;
  constexpr float kTiny = 0x1p-12f;
  if (magnitude_bits(y) < magnitude_bits(kQuarterPi)) {
    if (magnitude_bits(y) < magnitude_bits(kTiny)) return quarter_shift == 0 ? y : 1.0f;
    const double x = y;
    return static_cast<float>(sine_polynomial(x, x * x, kSineTables[0], quarter_shift));
  }
  int quarter = 0;
  const double x = reduce(y, quarter);
  const SineTable& t = kSineTables[(quarter & 2) != 0 ? 1 : 0];
  return static_cast<float>(
      sine_polynomial(x * kQuarterSigns[quarter & 3], x * x, t, quarter + quarter_shift));
}

constexpr float from_bits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}

// tan(x + y) for |x + y| <= pi/4 (y the low part of a reduced argument); -1/tan for odd = -1.
float tangent_kernel(float x, float y, int odd) {
  constexpr float kT[] = {from_bits(0x3eaaaaab), from_bits(0x3e088889), from_bits(0x3d5d0dd1),
                          from_bits(0x3cb327a4), from_bits(0x3c11371f), from_bits(0x3b6b6916),
                          from_bits(0x3abede48), from_bits(0x3a1a26c8), from_bits(0x398137b9),
                          from_bits(0x38a3f445), from_bits(0x3895c07a), from_bits(0xb79bae5f),
                          from_bits(0x37d95384)};
  const auto hx = std::bit_cast<std::int32_t>(x);
  const std::uint32_t ix = static_cast<std::uint32_t>(hx) & 0x7fffffff;
  if (ix < 0x39000000 && static_cast<int>(x) == 0) {  // |x| < 2^-13
    if ((ix | static_cast<std::uint32_t>(odd + 1)) == 0) return 1.0f / std::fabs(x);
    return odd == 1 ? x : -1.0f / x;
  }
  const bool near_quarter = ix >= 0x3f2ca140;  // |x| >= 0.6744: tan(pi/4 - x) is kept smaller
  const float sign = static_cast<float>(1 - ((hx >> 30) & 2));
  if (near_quarter) {
    if (hx < 0) {
      x = -x;
      y = -y;
    }
    const float z = from_bits(0x3f490fda) - x;
    const float w = from_bits(0x33222168) - y;
    x = z + w;
    y = 0.0f;
    if (std::fabs(x) < 0x1p-13f)
      return sign * static_cast<float>(odd) * (1.0f - static_cast<float>(2 * odd) * x);
  }
  const float z = x * x;
  float w = z * z;
  float r = kT[1] + w * (kT[3] + w * (kT[5] + w * (kT[7] + w * (kT[9] + w * kT[11]))));
  float v = z * (kT[2] + w * (kT[4] + w * (kT[6] + w * (kT[8] + w * (kT[10] + w * kT[12])))));
  float s = z * x;
  r = y + z * (s * (r + v) + y);
  r += kT[0] * s;
  w = x + r;
  if (near_quarter) {
    v = static_cast<float>(odd);
    return sign * (v - 2.0f * (x - (w * w / (w + v) - r)));
  }
  if (odd == 1) return w;
  // -1/w, with the high halves of w and of the quotient carried apart.
  const float w_high = from_bits(std::bit_cast<std::uint32_t>(w) & 0xfffff000);
  v = r - (w_high - x);
  const float a = -1.0f / w;
  const float t = from_bits(std::bit_cast<std::uint32_t>(a) & 0xfffff000);
  s = 1.0f + t * w_high;
  return t + a * (s + t * v);
}

}  // namespace

float float_sin(float x) {
  return in_range(x) ? sine_or_cosine(x, 0) : std::sin(x);
}

float float_cos(float x) {
  return in_range(x) ? sine_or_cosine(x, 1) : std::cos(x);
}

float float_tan(float x) {
  if (!in_range(x)) return std::tan(x);
  if ((std::bit_cast<std::uint32_t>(x) & 0x7fffffff) <= 0x3f490fda)
    return tangent_kernel(x, 0.0f, 1);
  int quarter = 0;
  const double reduced = reduce(x, quarter);
  const auto high = static_cast<float>(reduced);
  const auto low = static_cast<float>(reduced - high);
  return tangent_kernel(high, low, 1 - ((quarter & 1) << 1));
}

}  // namespace vx
