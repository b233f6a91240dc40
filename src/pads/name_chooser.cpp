/*
 * Offers the characters of a name as a grid, moves a selection over it with a pad's directions,
 * and paints it as a panel on one side of the screen. The constructor lays the cells out in one
 * string, and rows and columns are worked out from positions in it. Moving changes only the
 * selected position, which drawing then shows in reversed colours.
 */
#include "pads/name_chooser.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "host/cp437.h"
#include "platform/font.h"
#include "platform/keyboard.h"

namespace vx {
namespace {

constexpr int kCellWidth = 24;
constexpr int kCellHeight = 20;
constexpr int kMargin = 6;
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
constexpr int kTop = 360;
constexpr int kSideMargin = 24;
// Plain ASCII, so a byte is a glyph, as the centring in draw() assumes: 33 characters, 264 pixels.
constexpr std::string_view kHint = "(A) letra  (B) apaga  (START) fim";
constexpr std::uint8_t kGround = 0;
constexpr std::uint8_t kHintColour = 7;

// The glyphs shown for the cells that are not their own character.
constexpr char kSpaceShown = '_';
constexpr char kBackspaceShown = '\x1b';  // the left arrow

// The capitals with an accent that code page 437 has, in its order.
std::string accented_capitals() {
  std::string letters;
  // An int, since an 8-bit counter would wrap at 0xFF and never end the loop.
  for (int c = 0x80; c <= 0xFF; ++c) {
    const char32_t u = cp437_to_unicode(static_cast<std::uint8_t>(c));
    // This range holds Latin-1's capitals, except 0xD7, the multiplication sign.
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) letters += static_cast<char>(c);
  }
  return letters;
}

// The side's colour, as its name is typed in.
constexpr std::uint8_t kSideColours[] = {15, 9};

struct Painter {
  Overlay& overlay;
  // Clipped to the screen, so a panel or glyph that runs over an edge writes nothing outside the
  // pixels.
  void box(int x, int y, int w, int h, std::uint8_t colour) {
    for (int row = std::max(y, 0); row < std::min(y + h, kScreenHeight); ++row)
      for (int col = std::max(x, 0); col < std::min(x + w, kScreenWidth); ++col)
        overlay.pixels[static_cast<std::size_t>(row * kScreenWidth + col)] = colour;
  }
  void glyph(int x, int y, char c, std::uint8_t colour) {
    // The cast matters where char is signed: an accented letter would otherwise be a negative
    // index. In each row the highest bit is the leftmost pixel.
    const auto& rows = glyph_rows[static_cast<std::uint8_t>(c)];
    for (int r = 0; r < kGlyphHeight; ++r)
      for (int b = 0; b < kGlyphWidth; ++b)
        if ((rows[static_cast<std::size_t>(r)] & (0x80u >> b)) != 0)
          box(x + b, y + r, 1, 1, colour);
  }
};

}  // namespace

NameChooser::NameChooser() {
  for (char c = 'A'; c <= 'Z'; ++c) cells_ += c;
  for (char c = '0'; c <= '9'; ++c) cells_ += c;
  cells_ += ' ';
  cells_ += accented_capitals();
  cells_ += kBackspace;
}

int NameChooser::rows() const {
  return (static_cast<int>(cells_.size()) + kColumns - 1) / kColumns;
}

// Only the last row can be short. Were there 10 columns, 46 cells would make 5 rows, the last of
// 6.
int NameChooser::row_length(int row) const {
  return std::min(kColumns, static_cast<int>(cells_.size()) - row * kColumns);
}

int NameChooser::cell_of(char c) const {
  const std::size_t at = cells_.find(c);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

void NameChooser::move(PadButton direction) {
  int row = selected_ / kColumns;
  int column = selected_ % kColumns;
  switch (direction) {
    case PadButton::left:
      // Adding the length before taking 1 away keeps the remainder from going negative: in a row
      // of 6, column 0 goes to 5.
      column = (column + row_length(row) - 1) % row_length(row);
      break;
    case PadButton::right:
      column = (column + 1) % row_length(row);
      break;
    case PadButton::up:
      row = (row + rows() - 1) % rows();
      break;
    case PadButton::down:
      row = (row + 1) % rows();
      break;
    default:
      return;
  }
  // A shorter row pulls the column in: from column 8 to a row of 6 lands on 5, and moving on keeps
  // 5, as the old column is not remembered.
  selected_ = row * kColumns + std::min(column, row_length(row) - 1);
}

void NameChooser::draw(Overlay& overlay, Side side) const {
  overlay.pixels.fill(Overlay::kClear);
  const std::uint8_t colour = kSideColours[side_index(side)];
  const int width = kColumns * kCellWidth + 2 * kMargin;
  // The three margins lie above the cells, between them and the hint, and below the hint.
  const int height = rows() * kCellHeight + kGlyphHeight + 3 * kMargin;
  const int left = side == Side::left ? kSideMargin : kScreenWidth - kSideMargin - width;
  Painter paint{overlay};
  paint.box(left, kTop, width, height, colour);
  // Covering all but the outermost pixels leaves a frame one pixel wide.
  paint.box(left + 1, kTop + 1, width - 2, height - 2, kGround);
  for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
    const int x = left + kMargin + (i % kColumns) * kCellWidth;
    const int y = kTop + kMargin + (i / kColumns) * kCellHeight;
    const char c = cells_[static_cast<std::size_t>(i)];
    const char shown = c == ' ' ? kSpaceShown : c == kBackspace ? kBackspaceShown : c;
    const bool chosen = i == selected_;
    // Painted before the glyph, which it would otherwise cover.
    if (chosen) paint.box(x, y, kCellWidth, kCellHeight, colour);
    paint.glyph(x + (kCellWidth - kGlyphWidth) / 2, y + (kCellHeight - kGlyphHeight) / 2, shown,
                chosen ? kGround : colour);
  }
  const int hint_x = left + (width - static_cast<int>(kHint.size()) * kGlyphWidth) / 2;
  const int hint_y = kTop + 2 * kMargin + rows() * kCellHeight;
  for (std::size_t i = 0; i < kHint.size(); ++i)
    paint.glyph(hint_x + static_cast<int>(i) * kGlyphWidth, hint_y, kHint[i], kHintColour);
  overlay.shown = true;
  // Goes up on each draw, even when the pixels come out the same.
  ++overlay.generation;
}

}  // namespace vx
