// Emscripten 3.1.6 ships libc++ 13, which lacks two C++20 pieces the game uses: std::bit_cast
// and to_chars for floating-point numbers. The web build includes this header before every
// source file; with a newer library it adds nothing.
#pragma once

#include <charconv>
#include <cstdio>
#include <system_error>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

namespace std {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

// printf rounds the exact value of a double as to_chars does, so its text is the same.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  const char* pattern = format == chars_format::scientific ? "%.*e"
                        : format == chars_format::fixed    ? "%.*f"
                        : format == chars_format::hex      ? "%.*a"
                                                           : "%.*g";
  // snprintf ends its text with a zero, which to_chars does not write: one byte more is asked
  // for, and a text that needs it does not fit.
  char text[512];
  const int length = std::snprintf(text, sizeof text, pattern, precision, value);
  if (length < 0 || length >= static_cast<int>(sizeof text) || length > last - first) {
    return {last, errc::value_too_large};
  }
  for (int i = 0; i < length; ++i) first[i] = text[i];
  return {first + length, errc{}};
}

}  // namespace std

#endif
