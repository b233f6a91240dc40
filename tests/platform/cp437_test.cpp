#include "host/cp437.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vx {
namespace {

// Converts exactly the given bytes from a heap block of that size, so any read past the end is
// caught by the address sanitizer.
std::string from_utf8(std::string_view text) {
  const std::unique_ptr<char[]> bytes(new char[text.empty() ? 1 : text.size()]);
  std::copy(text.begin(), text.end(), bytes.get());
  return utf8_to_cp437(std::string_view(bytes.get(), text.size()));
}

TEST(Cp437, PortugueseLettersRoundTrip) {
  const std::pair<const char*, const char*> pairs[] = {
      {"ç", "\x87"}, {"Ç", "\x80"}, {"ó", "\xA2"}, {"º", "\xA7"}, {"é", "\x82"},
      {"á", "\xA0"}, {"í", "\xA1"}, {"ú", "\xA3"}, {"â", "\x83"}, {"ê", "\x88"},
      {"ô", "\x93"}, {"à", "\x85"}, {"É", "\x90"}, {"ª", "\xA6"},
  };
  for (auto [utf8, cp437] : pairs) {
    EXPECT_EQ(from_utf8(utf8), cp437) << utf8;
    EXPECT_EQ(cp437_to_utf8(cp437), utf8) << utf8;
  }
  EXPECT_EQ(from_utf8("BATALHA NO ESPAÇO"), "BATALHA NO ESPA\x80O");
}

TEST(Cp437, LettersTheCodePageLacksLoseTheirAccent) {
  const std::pair<const char*, const char*> pairs[] = {
      {"ã", "a"},
      {"õ", "o"},
      {"Ã", "A"},
      {"Õ", "O"},
      {"À", "A"},
      {"Á", "A"},
      {"Â", "A"},
      {"Ê", "E"},
      {"Í", "I"},
      {"Ó", "O"},
      {"Ô", "O"},
      {"Ú", "U"},
      {"ø", "o"},
      {"ł", "l"},
      {"Ő", "O"},
      {"š", "s"},
      {"ž", "z"},
      {"Ÿ", "Y"},
      {"MISSÃO TERRA", "MISSAO TERRA"},
      {"ÓRBITA", "ORBITA"},
  };
  for (auto [utf8, cp437] : pairs) EXPECT_EQ(from_utf8(utf8), cp437) << utf8;
  // Letters the code page has keep their own character rather than a plain one.
  EXPECT_EQ(unicode_to_cp437(U'ñ'), 0xA4);
  EXPECT_EQ(unicode_to_cp437(U'Ä'), 0x8E);
}

TEST(Cp437, EveryByteHasItsOwnCharacterAndComesBack) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(from_utf8(cp437_to_utf8(all)), all);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(c)), c) << c;

  const std::pair<int, char32_t> graphics[] = {
      {1, U'☺'},   {3, U'♥'},   {24, U'↑'},  {25, U'↓'},  {26, U'→'},  {27, U'←'},  {96, U'`'},
      {127, U'⌂'}, {219, U'█'}, {176, U'░'}, {205, U'═'}, {225, U'ß'}, {248, U'°'}, {255, 0xA0},
  };
  for (auto [byte, u] : graphics) EXPECT_EQ(cp437_to_unicode(byte), u) << byte;
  // Text control codes read from UTF-8 keep their byte, as do the graphic characters.
  EXPECT_EQ(from_utf8("\r\n\t"), "\r\n\t");
  EXPECT_EQ(from_utf8("☺↑⌂"), "\x01\x18\x7F");
}

TEST(Cp437, UnknownAndMalformedInputBecomesQuestionMarks) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"€", "?"},
      {"\xF0\x9F\x9A\x80", "?"},     // a rocket: outside the code page
      {"\xC3", "?"},                 // cut short at the end
      {"\xE2\x86", "??"},            // cut short after two bytes of three
      {"\xF0\x9F\x9A", "???"},       // cut short after three bytes of four
      {"\xC3(", "?("},               // no continuation byte
      {"\x80\xBF", "??"},            // stray continuation bytes
      {"\xC0\xAF", "??"},            // overlong
      {"\xE0\x80\xAF", "???"},       // overlong
      {"\xED\xA0\x80", "???"},       // a surrogate
      {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
      {"\xFF\xFEok", "??ok"},
      {std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
  };
  for (auto [utf8, cp437] : cases) EXPECT_EQ(from_utf8(utf8), cp437) << utf8;
  EXPECT_EQ(from_utf8(""), "");
}

}  // namespace
}  // namespace vx
