#include "platform/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vx {

namespace {

// Plain decimals are written for values from 1E-07 up to 9999999 after rounding; anything
// larger would need an eighth digit before the point, and anything smaller would be mostly
// leading zeros, so those get a mantissa and a two-digit (or longer) exponent instead.
constexpr int kLargestPlainExponent = 6;
constexpr int kSmallestPlainExponent = -7;

std::string plain_digits(const std::string& digits, int exponent) {
  if (exponent < 0) return "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  const auto whole = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole) return digits + std::string(whole - digits.size(), '0');
  return digits.substr(0, whole) + "." + digits.substr(whole);
}

std::string exponent_form(const std::string& digits, int exponent) {
  std::string text = digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  std::string power = std::to_string(std::abs(exponent));
  if (power.size() < 2) power.insert(0, "0");
  return text + (exponent < 0 ? "E-" : "E+") + power;
}

}  // namespace

std::string format_number(float v) {
  if (std::isnan(v)) return " NaN";
  if (std::isinf(v)) return v < 0 ? "-Inf" : " Inf";
  if (v == 0) return " 0";  // negative zero too

  // The float's exact value rounded to 7 significant digits, as printf's "%.6e" writes it,
  // carrying into the exponent when needed (9999999.5 becomes 1.000000e+07). to_chars gives the
  // same text several times faster, and ships are drawn from these numbers at every move.
  char buffer[32] = {};
  std::to_chars(buffer, buffer + sizeof buffer - 1, static_cast<double>(std::fabs(v)),
                std::chars_format::scientific, 6);
  std::string digits;
  digits += buffer[0];
  digits.append(buffer + 2, 6);
  digits.erase(digits.find_last_not_of('0') + 1);
  const int exponent = std::atoi(buffer + 9);

  const std::string sign = v < 0 ? "-" : " ";
  if (exponent >= kSmallestPlainExponent && exponent <= kLargestPlainExponent) {
    return sign + plain_digits(digits, exponent);
  }
  return sign + exponent_form(digits, exponent);
}

}  // namespace vx
