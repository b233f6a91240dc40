// Code page 437, the character set of the game's texts, and its mapping to and from Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// The Unicode code point shown for each code page 437 byte (0 maps to U+0000; 1..31 and 127 are
// the graphic characters of the PC's character ROM).
char32_t cp437_to_unicode(std::uint8_t c);

// The code page 437 byte for a code point: its own character where the code page has one, its
// unaccented letter otherwise (ã → a, Õ → O), '?' when neither exists.
std::uint8_t unicode_to_cp437(char32_t u);

// UTF-8 text to code page 437 bytes, character by character as above; malformed bytes become '?'.
std::string utf8_to_cp437(std::string_view utf8);

// Code page 437 bytes to UTF-8 (for the text shadow written by tools).
std::string cp437_to_utf8(std::string_view cp437);

}  // namespace vx
