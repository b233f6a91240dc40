/*
 * Pins the exact text that format_number gives for single-precision values: a space or minus in
 * the sign place, no zero before the point and at most seven significant digits. Two tables cover
 * plain and exponent notation, and a last test covers NaN and the infinities.
 */
#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vx {
namespace {

struct Case {
  float value;
  const char* text;
};

TEST(FormatNumber, WritesSignPlaceAndSevenSignificantDigits) {
  const Case cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {0.5f, " .5"},
      {-0.5f, "-.5"},
      {0.8f, " .8"},
      {7.142857f, " 7.142857"},
      {100.0f / 7.0f, " 14.28571"},
      {1234567.0f, " 1234567"},
      {-90.0f, "-90"},
      {30.0f, " 30"},
      {-258.0f, "-258"},
      {1000.0f, " 1000"},
      {9999999.0f, " 9999999"},
      {0.0625f, " .0625"},
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},  // rounded, not cut
      {1e-7f, " .0000001"},
      {123.45f, " 123.45"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_number(c.value), c.text) << c.value;
}

TEST(FormatNumber, UsesExponentsBeyondThePlainRange) {
  // Floats this close to ten million are whole numbers, so 9999999.5f is already 10000000 before
  // it is formatted.
  const Case cases[] = {
      {12345678.0f, " 1.234568E+07"},
      {-1e10f, "-1E+10"},
      {9999999.5f, " 1E+07"},  // the rounding carries into an eighth digit
      {1e-8f, " 1E-08"},
      {-2.5e-9f, "-2.5E-09"},
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_number(c.value), c.text) << c.value;
}

TEST(FormatNumber, NonNumbersGiveStableTexts) {
  EXPECT_EQ(format_number(std::numeric_limits<float>::quiet_NaN()), " NaN");
  // A NaN's sign bit is dropped, unlike the sign of an infinity, so both NaNs share one text.
  EXPECT_EQ(format_number(-std::numeric_limits<float>::quiet_NaN()), " NaN");
  EXPECT_EQ(format_number(std::numeric_limits<float>::infinity()), " Inf");
  EXPECT_EQ(format_number(-std::numeric_limits<float>::infinity()), "-Inf");
}

}  // namespace
}  // namespace vx
