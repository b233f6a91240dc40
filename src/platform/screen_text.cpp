// The text grid: the cursor, the text colour, and characters printed cell by cell.
#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/font.h"
#include "platform/screen_pixels.h"

namespace vx {
namespace {

// For each glyph row, its eight pixels as bytes of 0xFF (ink) or 0 (paper), leftmost first: a
// row is then written as one 8-byte mask of the ink, and the status panel reprints some eighty
// characters at every move of a ship.
constexpr std::array<std::array<std::uint8_t, 8>, 256> glyph_row_masks() {
  std::array<std::array<std::uint8_t, 8>, 256> masks{};
  for (int bits = 0; bits < 256; ++bits)
    for (int b = 0; b < 8; ++b) masks[bits][b] = (bits & (0x80 >> b)) ? 0xFF : 0;
  return masks;
}
constexpr auto kGlyphRowMasks = glyph_row_masks();

}  // namespace

std::uint8_t Screen::text_at(int row, int column) const {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return 0;
  return shadow_[(row - 1) * kTextColumns + (column - 1)];
}

void Screen::set_text_colour(int c) {
  text_colour_ = c;
}

void Screen::move_text_cursor(int row, int column) {
  cursor_row_ = std::clamp(row, 1, kTextRows);
  cursor_column_ = std::clamp(column, 1, kTextColumns);
}

void Screen::print_text(std::string_view cp437, bool line_end) {
  const std::uint64_t ink_bytes = 0x0101010101010101u * colour_number(text_colour_);
  for (char ch : cp437) {
    const auto c = static_cast<std::uint8_t>(ch);
    const int left = (cursor_column_ - 1) * 8;
    const int top = (cursor_row_ - 1) * 16;
    for (int r = 0; r < 16; ++r) {
      std::uint64_t row;
      std::memcpy(&row, kGlyphRowMasks[glyph_rows[c][r]].data(), 8);
      row &= ink_bytes;
      std::memcpy(&pixels_[(top + r) * kScreenWidth + left], &row, 8);
    }
    shadow_[(cursor_row_ - 1) * kTextColumns + (cursor_column_ - 1)] = c;
    if (++cursor_column_ > kTextColumns) {
      cursor_column_ = 1;
      cursor_row_ = std::min(cursor_row_ + 1, kTextRows);
    }
  }
  if (line_end) {
    cursor_column_ = 1;
    cursor_row_ = std::min(cursor_row_ + 1, kTextRows);
  }
  if (!cp437.empty()) changed();
}

}  // namespace vx
