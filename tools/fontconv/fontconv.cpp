// Build-time tool: turns an 8 x 16 BDF font into the glyph table of the text grid, in code page
// 437 order. Usage: velixor-fontconv FONT.bdf OUTPUT.cpp
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/cp437.h"

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

using Glyph = std::array<std::uint8_t, kCellHeight>;

struct FontError {
  std::string message;
};

// The glyphs of a BDF file by code point, placed in the 8 x 16 cell by their bounding boxes.
std::map<char32_t, Glyph> read_bdf(std::istream& in) {
  std::map<char32_t, Glyph> glyphs;
  int ascent = -1;
  int descent = -1;
  long encoding = -1;
  int width = 0, height = 0, x_offset = 0, y_offset = 0;
  std::string line;
  int line_number = 0;
  const auto fail = [&](const std::string& what) {
    throw FontError{"line " + std::to_string(line_number) + ": " + what};
  };
  while (std::getline(in, line)) {
    ++line_number;
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    if (keyword == "FONT_ASCENT") {
      words >> ascent;
    } else if (keyword == "FONT_DESCENT") {
      words >> descent;
    } else if (keyword == "STARTCHAR") {
      encoding = -1;
      width = height = x_offset = y_offset = 0;
    } else if (keyword == "ENCODING") {
      words >> encoding;
    } else if (keyword == "BBX") {
      if (!(words >> width >> height >> x_offset >> y_offset)) fail("unreadable BBX");
    } else if (keyword == "BITMAP") {
      if (ascent < 0 || descent < 0 || ascent + descent != kCellHeight)
        fail("the font's cell is not 16 pixels high");
      const int top = ascent - (y_offset + height);
      if (width < 0 || height < 0 || x_offset < 0 || x_offset + width > kCellWidth || top < 0 ||
          top + height > kCellHeight)
        fail("glyph " + std::to_string(encoding) + " does not fit an 8 x 16 cell");
      Glyph glyph{};
      for (int row = 0; row < height; ++row) {
        if (!std::getline(in, line)) fail("bitmap cut short");
        ++line_number;
        unsigned long bits = 0;
        try {
          bits = std::stoul(line.substr(0, 2), nullptr, 16);
        } catch (const std::exception&) {
          fail("unreadable bitmap row");
        }
        glyph[top + row] = static_cast<std::uint8_t>(bits >> x_offset);
      }
      if (encoding >= 0) glyphs[static_cast<char32_t>(encoding)] = glyph;
    }
  }
  return glyphs;
}

std::string hex_byte(std::uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

std::string glyph_table_source(const std::map<char32_t, Glyph>& glyphs) {
  std::vector<std::string> missing;
  std::ostringstream out;
  out << "// Generated at build time from the text font by velixor-fontconv; do not edit.\n"
         "// The glyphs are derived from a font under the SIL Open Font License 1.1: see\n"
         "// third_party_notices/.\n"
         "#include \"platform/font.h\"\n\n"
         "namespace vx {\n\n"
         "const std::array<std::array<std::uint8_t, 16>, 256> glyph_rows = {{\n";
  for (int c = 0; c < 256; ++c) {
    // Byte 0 is a blank cell on a PC; every other byte shows its own character.
    const char32_t u = c == 0 ? U' ' : vx::cp437_to_unicode(static_cast<std::uint8_t>(c));
    const auto it = glyphs.find(u);
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(u));
    if (it == glyphs.end()) {
      missing.push_back(std::string(name) + " (byte " + std::to_string(c) + ")");
      continue;
    }
    out << "    {{";
    for (int row = 0; row < kCellHeight; ++row)
      out << (row ? ", " : "") << hex_byte(it->second[row]);
    out << "}},  // " << c << ", " << name << "\n";
  }
  if (!missing.empty()) {
    std::string list;
    for (const std::string& m : missing) list += "\n  " + m;
    throw FontError{"the font has no glyph for these code page 437 characters:" + list};
  }
  out << "}};\n\n}  // namespace vx\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: velixor-fontconv FONT.bdf OUTPUT.cpp\n";
    return 2;
  }
  const std::filesystem::path output = argv[2];
  try {
    std::ifstream in(argv[1]);
    if (!in) throw FontError{"cannot open the font"};
    const std::string source = glyph_table_source(read_bdf(in));
    // Written beside the target and renamed, so a failed run never leaves half a table.
    const std::filesystem::path partial = output.string() + ".partial";
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out << source;
      if (!out.flush()) throw FontError{"cannot write " + partial.string()};
    }
    std::filesystem::rename(partial, output);
  } catch (const FontError& e) {
    std::cerr << "velixor-fontconv: " << argv[1] << ": " << e.message << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "velixor-fontconv: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
