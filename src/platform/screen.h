// The 640 x 480, 16-colour game screen with its 80 x 30 text grid and the pen that the graphics
// operations share with the drawing strings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace vx {

inline constexpr int kTextRows = 30;
inline constexpr int kTextColumns = 80;

// The pen: position in 1/256 pixel, colour, and the drawing strings' turn angle in degrees.
// A graphics operation that places the pen on pixel (x, y) sets the position to
// (256x + 128, 256y + 128); the pen's pixel is the position rounded down.
struct Pen {
  std::int64_t x = 0;
  std::int64_t y = 0;
  int colour = 15;
  int turn_angle = 0;  // 0..359
  int pixel_x() const;
  int pixel_y() const;
  void place(int px, int py) {
    x = static_cast<std::int64_t>(px) * 256 + 128;
    y = static_cast<std::int64_t>(py) * 256 + 128;
  }
};

// A rectangle of pixels taken with save_rect.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row
};

enum class PutMode { copy, exclusive_or };

// Rounds a real coordinate to the nearest pixel (halves to even), clamped to a range far outside
// the screen first, so no value (huge, infinite, NaN) can reach an undefined conversion.
int rounded_pixel(float v);
// The same; whole values, the common case, need no rounding.
inline int to_pixel(float v) {
  constexpr float kWholeRange = 1 << 20;
  if (v > -kWholeRange && v < kWholeRange) {
    const int whole = static_cast<int>(v);
    if (static_cast<float>(whole) == v) return whole;
  }
  return rounded_pixel(v);
}

class Screen {
 public:
  Screen();

  const Framebuffer& pixels() const { return pixels_; }
  ScreenSource source() const { return {&pixels_, &generation_}; }
  // The code page 437 character last printed in each cell since the last clear (0: none).
  const std::array<std::uint8_t, kTextRows * kTextColumns>& text_shadow() const { return shadow_; }
  std::uint8_t text_at(int row, int column) const;  // 1-based; 0 outside the grid

  Pen& pen() { return pen_; }
  const Pen& pen() const { return pen_; }

  void clear_screen();

  void set_text_colour(int c);
  int text_colour() const { return text_colour_; }
  void move_text_cursor(int row, int column);
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  // Code page 437 bytes at the cursor; each cell written whole (glyph in the text colour, the
  // rest 0). A line end moves the cursor to column 1 of the next row.
  void print_text(std::string_view cp437, bool line_end);

  void plot(float x, float y);  // in the text colour
  void plot(float x, float y, int colour);
  int pixel_at(float x, float y) const;  // -1 off screen
  void draw_line(float x1, float y1, float x2, float y2, int colour);
  void draw_box(float x1, float y1, float x2, float y2, int colour);
  void fill_box(float x1, float y1, float x2, float y2, int colour);
  // A full circle or ellipse, or the arc from start to end (radians counterclockwise from
  // 3 o'clock). aspect = vertical : horizontal.
  void draw_ellipse(float x, float y, float r, int colour);
  void draw_ellipse(float x, float y, float r, int colour, std::optional<float> start,
                    std::optional<float> end, float aspect = 1.0f);
  // The circle of a whole radius around a pixel, the same pixels as draw_ellipse (x, y, r,
  // colour) by a shorter road: the title's star field draws a thousand of them a frame.
  void draw_circle(int x, int y, int r, int colour);
  // The 4-connected area around the seed bounded by border-colour pixels, painted in fill.
  void flood_fill(float x, float y, int fill);
  void flood_fill(float x, float y, int fill, int border);

  Image save_rect(float x1, float y1, float x2, float y2) const;
  void put_image(float x, float y, const Image& image, PutMode mode);

  // draw_ellipse's outline traced point by point, as it is for large ellipses and arcs; small
  // whole ones are drawn from stencils that must give the very same pixels.
  void trace_ellipse(int cx, int cy, float r, int colour, std::optional<float> start,
                     std::optional<float> end, float aspect);

  // Building blocks for the drawing strings: they draw without moving the pen.
  void set_pixel(int x, int y, int colour);  // clipped
  void line_pixels(int x1, int y1, int x2, int y2, int colour);
  void fill_area(int x, int y, int fill, int border);

 private:
  void changed() { ++generation_; }
  // The pixels of a small circle of a whole radius as offsets from its centre, traced once; null
  // for any other shape.
  struct Stencil;
  const Stencil* stencil(float r, float aspect);
  void draw_stencil(int cx, int cy, const Stencil& stencil, int colour);
  void draw_stencil_clipped(int cx, int cy, const Stencil& stencil, int colour);
  void draw_circle_traced(int x, int y, int r, int colour);
  // The end of every drawing operation: the pen on its last point and in its colour.
  void finish_at(int px, int py, int colour) {
    pen_.place(px, py);
    pen_.colour = colour;
    changed();
  }
  void fill_up_to_own_colour(std::uint32_t seed, std::uint8_t border);
  void fill_with_memory(std::uint32_t seed, std::uint8_t fill, std::uint8_t border);

  Framebuffer pixels_{};
  std::uint64_t generation_ = 0;
  std::array<std::uint8_t, kTextRows * kTextColumns> shadow_{};
  Pen pen_;
  int text_colour_ = 15;
  int cursor_row_ = 1;
  int cursor_column_ = 1;

  // Scratch space of flood fills, kept between calls so that a fill allocates nothing once
  // warmed up.
  std::vector<std::uint32_t> fill_stack_;
  // A seed of the own-colour fill: where, which row it came from (-1 above, +1 below, 0 none)
  // and the span it came from, whose row needs no second look.
  struct FillSeed {
    std::uint32_t at;
    std::int16_t from_left, from_right;
    std::int8_t from_row;
  };
  std::vector<FillSeed> own_fill_stack_;
  std::vector<std::uint64_t> fill_seen_;

  struct Stencil {
    bool traced = false;
    std::vector<std::int32_t> offsets;  // from the centre, in the framebuffer's order
    std::vector<std::int8_t> dx, dy;    // the same, for a centre near the edge
  };
  static constexpr int kLargestStencil = 12;  // radius
  // The circles of whole radii up to kLargestStencil, each traced the first time it is drawn:
  // few enough that all are soon known, and the memory they take then stays as it is.
  std::array<Stencil, kLargestStencil + 1> circles_;
};

// The star field's drawing, inline: a stencil wholly on the screen is a run of plain stores.
inline void Screen::draw_stencil(int cx, int cy, const Stencil& stencil, int colour) {
  constexpr int kClear = kLargestStencil + 2;
  if (cx < kClear || cx >= kScreenWidth - kClear || cy < kClear || cy >= kScreenHeight - kClear)
    return draw_stencil_clipped(cx, cy, stencil, colour);
  const auto ink = static_cast<std::uint8_t>(colour & 15);
  std::uint8_t* centre = pixels_.data() + cy * kScreenWidth + cx;
  for (const std::int32_t offset : stencil.offsets) centre[offset] = ink;
  finish_at(cx, cy, colour);
}

inline void Screen::draw_circle(int x, int y, int r, int colour) {
  if (r < 0 || r > kLargestStencil || !circles_[static_cast<std::size_t>(r)].traced)
    return draw_circle_traced(x, y, r, colour);
  draw_stencil(x, y, circles_[static_cast<std::size_t>(r)], colour);
}

}  // namespace vx
