// The 8 x 16 glyphs of the text grid, in code page 437 order (generated at build time).
#pragma once

#include <array>
#include <cstdint>

namespace vx {

// glyph_rows[c][r] is row r (0 = top) of character c; bit 7 is the leftmost pixel.
extern const std::array<std::array<std::uint8_t, 16>, 256> glyph_rows;

}  // namespace vx
