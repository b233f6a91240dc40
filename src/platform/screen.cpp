#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <utility>

#include "platform/font.h"

namespace vx {
namespace {

constexpr int kWidth = kScreenWidth;
constexpr int kHeight = kScreenHeight;
// Pixel coordinates are clamped to this distance: far off the screen, yet small enough that
// every product in the line and ellipse arithmetic fits a 64-bit integer with room to spare.
constexpr int kFar = 1 << 20;
constexpr double kMaxRadius = 1 << 22;
// Ellipse points further than this outside the screen are not traced: each point lies within
// two pixels of the one before it, so neither they nor the joins between them can reach it.
constexpr int kTraceMargin = 3;
constexpr double kTwoPi = 2 * std::numbers::pi;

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

std::uint8_t colour_number(int c) {
  return static_cast<std::uint8_t>(c & 15);
}

bool on_screen(std::int64_t x, std::int64_t y) {
  return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
}

int clamp_pixel(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, -kFar, kFar));
}

// Rounds to the nearest integer, halves to even, for |v| < 2^51 (callers clamp first): adding
// 1.5 * 2^52 leaves no fraction, and that addition rounds to even. Unlike nearbyint this stays
// inline, which matters in the ellipse's inner loop; without fast-math the pair is not folded.
std::int64_t round_half_even(double v) {
  constexpr double kShift = 6755399441055744.0;
  return static_cast<std::int64_t>((v + kShift) - kShift);
}

// The inclusive range of step numbers 0..count-1 whose value first + step * i lies in [lo, hi].
struct StepRange {
  std::int64_t begin;
  std::int64_t end;  // one past the last
};
StepRange steps_within(std::int64_t first, int step, std::int64_t count, std::int64_t lo,
                       std::int64_t hi) {
  std::int64_t a = step > 0 ? lo - first : first - hi;
  std::int64_t b = step > 0 ? hi - first : first - lo;
  a = std::max<std::int64_t>(a, 0);
  b = std::min<std::int64_t>(b, count - 1);
  return {a, std::max(a, b + 1)};
}

}  // namespace

int rounded_pixel(float v) {
  if (std::isnan(v)) return -kFar;
  return static_cast<int>(
      std::nearbyint(std::clamp(v, -static_cast<float>(kFar), static_cast<float>(kFar))));
}

int Pen::pixel_x() const {
  return clamp_pixel(x >> 8);
}
int Pen::pixel_y() const {
  return clamp_pixel(y >> 8);
}

Screen::Screen() = default;

std::uint8_t Screen::text_at(int row, int column) const {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return 0;
  return shadow_[(row - 1) * kTextColumns + (column - 1)];
}

void Screen::clear_screen() {
  pixels_.fill(0);
  shadow_.fill(0);
  // As on a PC, clearing the screen also homes the text cursor.
  cursor_row_ = 1;
  cursor_column_ = 1;
  changed();
}

// ---- Text ------------------------------------------------------------------------------------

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
      std::memcpy(&pixels_[(top + r) * kWidth + left], &row, 8);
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

// ---- Points and lines ------------------------------------------------------------------------

void Screen::set_pixel(int x, int y, int colour) {
  if (!on_screen(x, y)) return;
  pixels_[y * kWidth + x] = colour_number(colour);
  changed();
}

void Screen::plot(float x, float y) {
  plot(x, y, text_colour_);
}

void Screen::plot(float x, float y, int colour) {
  const int px = to_pixel(x);
  const int py = to_pixel(y);
  set_pixel(px, py, colour);
  finish_at(px, py, colour);
}

int Screen::pixel_at(float x, float y) const {
  const int px = to_pixel(x);
  const int py = to_pixel(y);
  return on_screen(px, py) ? pixels_[py * kWidth + px] : -1;
}

// Bresenham's choice of pixels in closed form: step i along the major axis is offset
// round(i * minor / major) (halves away from the start) along the minor one. Only the steps
// whose major coordinate lies on the screen are visited, so a line from far away costs no more
// than one across the screen and picks exactly the pixels it would unclipped.
void Screen::line_pixels(int x1, int y1, int x2, int y2, int colour) {
  // Ends beyond any coordinate the game can make are pulled in, so the products below fit.
  constexpr int kLimit = 1 << 24;
  x1 = std::clamp(x1, -kLimit, kLimit), y1 = std::clamp(y1, -kLimit, kLimit);
  x2 = std::clamp(x2, -kLimit, kLimit), y2 = std::clamp(y2, -kLimit, kLimit);
  const std::uint8_t c = colour_number(colour);
  const std::int64_t dx = std::int64_t{x2} - x1;
  const std::int64_t dy = std::int64_t{y2} - y1;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t major = x_major ? std::llabs(dx) : std::llabs(dy);
  const std::int64_t minor = x_major ? std::llabs(dy) : std::llabs(dx);
  const int major_step = (x_major ? dx : dy) < 0 ? -1 : 1;
  const int minor_step = (x_major ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t major_start = x_major ? x1 : y1;
  const std::int64_t minor_start = x_major ? y1 : x1;
  const StepRange visible =
      steps_within(major_start, major_step, major + 1, 0, (x_major ? kWidth : kHeight) - 1);
  if (minor == 0) {
    // Level and upright lines (frames, boxes, panels) in one run.
    const std::int64_t from = major_start + major_step * visible.begin;
    const std::int64_t to = major_start + major_step * (visible.end - 1);
    const std::int64_t lo = std::min(from, to), hi = std::max(from, to);
    const bool on = minor_start >= 0 && minor_start < (x_major ? kHeight : kWidth);
    if (on && visible.begin < visible.end) {
      if (x_major) {
        std::memset(&pixels_[minor_start * kWidth + lo], c, static_cast<std::size_t>(hi - lo + 1));
      } else {
        for (std::int64_t y = lo; y <= hi; ++y) pixels_[y * kWidth + minor_start] = c;
      }
    }
    changed();
    return;
  }
  for (std::int64_t i = visible.begin; i < visible.end; ++i) {
    const std::int64_t offset = (2 * i * minor + major) / (2 * major);
    const std::int64_t a = major_start + major_step * i;
    const std::int64_t b = minor_start + minor_step * offset;
    const std::int64_t x = x_major ? a : b;
    const std::int64_t y = x_major ? b : a;
    if (on_screen(x, y)) pixels_[y * kWidth + x] = c;
  }
  changed();
}

void Screen::draw_line(float x1, float y1, float x2, float y2, int colour) {
  const int px2 = to_pixel(x2);
  const int py2 = to_pixel(y2);
  line_pixels(to_pixel(x1), to_pixel(y1), px2, py2, colour);
  finish_at(px2, py2, colour);
}

void Screen::draw_box(float x1, float y1, float x2, float y2, int colour) {
  const int ax = to_pixel(x1), ay = to_pixel(y1);
  const int bx = to_pixel(x2), by = to_pixel(y2);
  line_pixels(ax, ay, bx, ay, colour);
  line_pixels(ax, by, bx, by, colour);
  line_pixels(ax, ay, ax, by, colour);
  line_pixels(bx, ay, bx, by, colour);
  finish_at(bx, by, colour);
}

void Screen::fill_box(float x1, float y1, float x2, float y2, int colour) {
  const int ax = to_pixel(x1), ay = to_pixel(y1);
  const int bx = to_pixel(x2), by = to_pixel(y2);
  const int left = std::max(std::min(ax, bx), 0);
  const int right = std::min(std::max(ax, bx), kWidth - 1);
  const int top = std::max(std::min(ay, by), 0);
  const int bottom = std::min(std::max(ay, by), kHeight - 1);
  if (left <= right && top <= bottom) {
    if (left == 0 && right == kWidth - 1) {
      std::memset(&pixels_[top * kWidth], colour_number(colour), (bottom - top + 1) * kWidth);
    } else {
      for (int y = top; y <= bottom; ++y)
        std::memset(&pixels_[y * kWidth + left], colour_number(colour), right - left + 1);
    }
  }
  finish_at(bx, by, colour);
}

// ---- Ellipses --------------------------------------------------------------------------------

namespace {

// An ellipse around an integer centre with its real radii, and where its outline changes from
// steep to flat (|slope| = 1): up to offset y `steep_rows` the outline is traced row by row,
// from offset x `flat_columns` inwards column by column.
struct EllipseShape {
  std::int64_t cx = 0;
  std::int64_t cy = 0;
  double rx = 0;
  double ry = 0;
  double inv_rx = 0;
  double inv_ry = 0;
  std::int64_t steep_rows = 0;
  std::int64_t flat_columns = 0;

  // Offsets (rounded) of the outline at a given row or column offset from the centre.
  std::int64_t x_at_row(std::int64_t dy) const {
    const double t = static_cast<double>(dy) * inv_ry;
    return round_half_even(rx * std::sqrt(std::max(0.0, 1 - t * t)));
  }
  std::int64_t y_at_column(std::int64_t dx) const {
    const double t = static_cast<double>(dx) * inv_rx;
    return round_half_even(ry * std::sqrt(std::max(0.0, 1 - t * t)));
  }
};

EllipseShape make_shape(int cx, int cy, float r, float aspect) {
  EllipseShape e;
  e.cx = cx;
  e.cy = cy;
  const double radius = std::isnan(r) ? 0.0 : std::clamp(static_cast<double>(r), 0.0, kMaxRadius);
  const double a = std::isnan(aspect) ? 1.0 : std::fabs(static_cast<double>(aspect));
  e.rx = a > 1 ? radius / a : radius;
  e.ry = a < 1 ? radius * a : radius;
  // A radius of (next to) nothing still traces as the centre pixel; this keeps divisions sound.
  e.rx = std::clamp(e.rx, 1e-9, kMaxRadius);
  e.ry = std::clamp(e.ry, 1e-9, kMaxRadius);
  e.inv_rx = 1 / e.rx;
  e.inv_ry = 1 / e.ry;
  const double diagonal = std::hypot(e.rx, e.ry);
  e.steep_rows = static_cast<std::int64_t>(std::floor(e.ry * e.ry / diagonal));
  e.flat_columns = std::min(static_cast<std::int64_t>(std::floor(e.rx * e.rx / diagonal)),
                            e.x_at_row(e.steep_rows));
  return e;
}

struct OutlinePoint {
  std::int64_t seq;  // place in the outline's counterclockwise order from 3 o'clock
  int x;
  int y;
  double angle;  // the ellipse parameter of the point, radians in [0, 2pi]
};

// Visits the outline's points in counterclockwise order (as seen on the screen) from angle 0, as
// eight runs that each step one row or one column at a time. Points far off the screen are left
// out, which the gaps in `seq` show.
template <bool kWithAngles, typename Visit>
std::int64_t trace_outline(const EllipseShape& e, Visit&& visit) {
  struct Run {
    bool by_column;  // x steps, y follows; otherwise y (upwards) steps and x follows
    std::int64_t first;
    int step;
    std::int64_t count;
    int follow_sign;  // sign of the following coordinate
  };
  const std::int64_t rows = e.steep_rows;
  const std::int64_t cols = e.flat_columns;
  const Run runs[] = {
      {false, 0, 1, rows + 1, 1},       // right, going up
      {true, cols, -1, cols + 1, 1},    // top, going left to the middle
      {true, -1, -1, cols, 1},          // top, on to the left
      {false, rows, -1, rows + 1, -1},  // left, going down to the middle
      {false, -1, -1, rows, -1},        // left, on down
      {true, -cols, 1, cols + 1, -1},   // bottom, going right to the middle
      {true, 1, 1, cols, -1},           // bottom, on to the right
      {false, -rows, 1, rows, 1},       // right, going up to the start
  };
  std::int64_t seq = 0;
  for (const Run& run : runs) {
    const StepRange visible =
        run.by_column ? steps_within(run.first, run.step, run.count, -kTraceMargin - e.cx,
                                     kWidth - 1 + kTraceMargin - e.cx)
                      : steps_within(run.first, run.step, run.count,
                                     e.cy - (kHeight - 1 + kTraceMargin), e.cy + kTraceMargin);
    for (std::int64_t i = visible.begin; i < visible.end; ++i) {
      const std::int64_t v = run.first + run.step * i;
      std::int64_t dx, up;
      double angle = 0;
      if (run.by_column) {
        dx = v;
        up = run.follow_sign * e.y_at_column(std::llabs(v));
        if constexpr (kWithAngles) {
          const double a = std::acos(std::clamp(static_cast<double>(v) / e.rx, -1.0, 1.0));
          angle = run.follow_sign > 0 ? a : kTwoPi - a;
        }
      } else {
        up = v;
        dx = run.follow_sign * e.x_at_row(std::llabs(v));
        if constexpr (kWithAngles) {
          const double a = std::asin(std::clamp(static_cast<double>(v) / e.ry, -1.0, 1.0));
          angle = run.follow_sign < 0 ? std::numbers::pi - a : (a < 0 ? a + kTwoPi : a);
        }
      }
      visit(OutlinePoint{seq + i, clamp_pixel(e.cx + dx), clamp_pixel(e.cy - up), angle});
    }
    seq += run.count;
  }
  return seq;
}

// An angle in [0, 2pi]. Values a hair above 2pi (6.2832 in single precision) count as 2pi, so
// that "to 2pi" still means the whole way round.
double normal_angle(float a) {
  if (!std::isfinite(a)) return 0;
  double v = a;
  if (v < 0 || v > kTwoPi + 1e-4) {
    v = std::fmod(v, kTwoPi);
    if (v < 0) v += kTwoPi;
  }
  return std::min(v, kTwoPi);
}

bool close_to(int x1, int y1, int x2, int y2, int distance) {
  return std::abs(x1 - x2) <= distance && std::abs(y1 - y2) <= distance;
}

}  // namespace

void Screen::draw_ellipse(float x, float y, float r, int colour) {
  draw_ellipse(x, y, r, colour, std::nullopt, std::nullopt);
}

// A small circle is the same pixels wherever it lies, as long as it lies wholly on the screen:
// those of whole radii are drawn from a stencil of their offsets.
const Screen::Stencil* Screen::stencil(float r, float aspect) {
  if (aspect != 1 || !(r >= 0 && r <= static_cast<float>(kLargestStencil))) return nullptr;
  const auto whole = static_cast<std::size_t>(r);
  if (static_cast<float>(whole) != r) return nullptr;
  Stencil& s = circles_[whole];
  if (s.traced) return &s;
  // Traced once in the middle of a blank screen of its own.
  auto blank = std::make_unique<Screen>();
  constexpr int kMiddleX = kWidth / 2, kMiddleY = kHeight / 2, kReach = kLargestStencil + 2;
  blank->trace_ellipse(kMiddleX, kMiddleY, r, 15, std::nullopt, std::nullopt, aspect);
  for (int dy = -kReach; dy <= kReach; ++dy)
    for (int dx = -kReach; dx <= kReach; ++dx)
      if (blank->pixels_[(kMiddleY + dy) * kWidth + kMiddleX + dx] != 0) {
        s.offsets.push_back(dy * kWidth + dx);
        s.dx.push_back(static_cast<std::int8_t>(dx));
        s.dy.push_back(static_cast<std::int8_t>(dy));
      }
  s.traced = true;
  return &s;
}

// Near or over the edge, those of the stencil's pixels that lie on the screen: the trace leaves
// out only points well off it, which join nothing on it.
void Screen::draw_stencil_clipped(int cx, int cy, const Stencil& stencil, int colour) {
  const std::uint8_t ink = colour_number(colour);
  constexpr int kClear = kLargestStencil + 2;
  if (cx > -kClear && cx < kWidth + kClear && cy > -kClear && cy < kHeight + kClear) {
    for (std::size_t i = 0; i < stencil.dx.size(); ++i) {
      const int x = cx + stencil.dx[i], y = cy + stencil.dy[i];
      if (on_screen(x, y)) pixels_[y * kWidth + x] = ink;
    }
  }
  finish_at(cx, cy, colour);
}

void Screen::draw_ellipse(float x, float y, float r, int colour, std::optional<float> start,
                          std::optional<float> end, float aspect) {
  const int cx = to_pixel(x);
  const int cy = to_pixel(y);
  if (const Stencil* s = !start && !end ? stencil(r, aspect) : nullptr)
    return draw_stencil(cx, cy, *s, colour);
  trace_ellipse(cx, cy, r, colour, start, end, aspect);
}

void Screen::draw_circle_traced(int x, int y, int r, int colour) {
  const Stencil* s = stencil(static_cast<float>(r), 1);
  if (s) return draw_stencil(x, y, *s, colour);
  draw_ellipse(static_cast<float>(x), static_cast<float>(y), static_cast<float>(r), colour);
}

void Screen::trace_ellipse(int cx, int cy, float r, int colour, std::optional<float> start,
                           std::optional<float> end, float aspect) {
  const EllipseShape e = make_shape(cx, cy, r, aspect);
  // Consecutive points of the outline are joined by line pixels, so the outline is a closed
  // 8-connected curve whatever the rounding did.
  const std::uint8_t ink = colour_number(colour);
  const auto put = [&](int px, int py) {
    if (on_screen(px, py)) pixels_[py * kWidth + px] = ink;
  };
  const auto join = [&](int x1, int y1, int x2, int y2) {
    if (close_to(x1, y1, x2, y2, 1)) {
      put(x2, y2);
    } else {
      line_pixels(x1, y1, x2, y2, colour);
    }
  };

  const double s = start ? normal_angle(*start) : 0.0;
  const double t = end ? normal_angle(*end) : kTwoPi;
  double span = t - s;
  if (span < 0) span += kTwoPi;

  if (!(start || end) || span >= kTwoPi) {
    OutlinePoint first{-1, 0, 0, 0};
    OutlinePoint last{-2, 0, 0, 0};
    const std::int64_t total = trace_outline<false>(e, [&](const OutlinePoint& p) {
      if (p.seq == last.seq + 1) {
        join(last.x, last.y, p.x, p.y);
      } else {
        put(p.x, p.y);
      }
      if (first.seq < 0) first = p;
      last = p;
    });
    if (first.seq == 0 && last.seq == total - 1) join(last.x, last.y, first.x, first.y);
  } else {
    // The arc's own points in order from the start angle; the pixels at the start and end angle
    // themselves are added at its two ends.
    std::vector<OutlinePoint> arc;
    const std::int64_t total = trace_outline<true>(e, [&](OutlinePoint p) {
      double rel = p.angle - s;
      if (rel < 0) rel += kTwoPi;
      if (rel >= kTwoPi) rel -= kTwoPi;
      if (rel > 0 && rel < span) {
        p.angle = rel;
        arc.push_back(p);
      }
    });
    const auto wrap = std::adjacent_find(
        arc.begin(), arc.end(), [](const auto& a, const auto& b) { return b.angle < a.angle; });
    if (wrap != arc.end()) std::rotate(arc.begin(), wrap + 1, arc.end());

    const auto end_pixel = [&](double angle) {
      return std::pair{clamp_pixel(e.cx + round_half_even(e.rx * std::cos(angle))),
                       clamp_pixel(e.cy - round_half_even(e.ry * std::sin(angle)))};
    };
    const auto [sx, sy] = end_pixel(s);
    const auto [ex, ey] = end_pixel(s + span);
    // The end pixels lie within a pixel or two of their neighbours on the outline; a join is
    // only made that close, so a point traced at the screen's margin is never joined across it.
    constexpr int kEndJoin = 4;
    put(sx, sy);
    int px = sx, py = sy;
    std::int64_t prev_seq = -2;
    for (const OutlinePoint& p : arc) {
      const bool follows =
          prev_seq >= 0 ? (prev_seq + 1) % total == p.seq : close_to(px, py, p.x, p.y, kEndJoin);
      if (follows) {
        join(px, py, p.x, p.y);
      } else {
        put(p.x, p.y);
      }
      px = p.x, py = p.y, prev_seq = p.seq;
    }
    if (close_to(px, py, ex, ey, kEndJoin)) {
      join(px, py, ex, ey);
    } else {
      put(ex, ey);
    }
  }
  finish_at(cx, cy, colour);
}

// ---- Flood fill ------------------------------------------------------------------------------

namespace {

std::uint32_t pack(int x, int y) {
  return static_cast<std::uint32_t>(y) * kWidth + x;
}

// The first of the n bytes from p that is not b, or p + n; eight bytes at a time.
const std::uint8_t* find_other(const std::uint8_t* p, std::size_t n, std::uint8_t b) {
  const std::uint8_t* end = p + n;
  const std::uint64_t all_b = 0x0101010101010101ull * b;
  // Rows already painted are the common case: skip them 32 bytes at a time.
  while (end - p >= 32) {
    std::uint64_t w[4];
    std::memcpy(w, p, 32);
    if ((w[0] ^ all_b) | (w[1] ^ all_b) | (w[2] ^ all_b) | (w[3] ^ all_b)) break;
    p += 32;
  }
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if (const std::uint64_t differs = word ^ all_b) {
      if constexpr (std::endian::native == std::endian::little)
        return p + std::countr_zero(differs) / 8;
      break;
    }
    p += 8;
  }
  while (p < end && *p == b) ++p;
  return p;
}

// The first of the n bytes from p that is b, or p + n.
const std::uint8_t* find_byte(const std::uint8_t* p, std::size_t n, std::uint8_t b) {
  const void* hit = std::memchr(p, b, n);
  return hit ? static_cast<const std::uint8_t*>(hit) : p + n;
}

}  // namespace

// Scanline fill with an explicit stack: each popped seed grows into the whole span of its row,
// which is painted at once, and the rows above and below get one seed per run of pixels still
// to paint. A pixel is pushed at most twice (from above and from below), which bounds the stack.
// Filling up to the fill colour itself, painted pixels become border and the runs can be found
// with byte searches; with another border colour a bit set remembers what has been painted.
void Screen::fill_area(int x, int y, int fill, int border) {
  if (!on_screen(x, y)) return;
  const std::uint8_t f = colour_number(fill);
  const std::uint8_t b = colour_number(border);
  std::uint8_t* px = pixels_.data();
  if (px[y * kWidth + x] == b) return;
  if (f == b) {
    fill_up_to_own_colour(pack(x, y), b);
  } else {
    fill_with_memory(pack(x, y), f, b);
  }
  changed();
}

void Screen::fill_up_to_own_colour(std::uint32_t seed, std::uint8_t b) {
  std::uint8_t* px = pixels_.data();
  own_fill_stack_.clear();
  own_fill_stack_.push_back({seed, 0, -1, 0});
  while (!own_fill_stack_.empty()) {
    const FillSeed s = own_fill_stack_.back();
    own_fill_stack_.pop_back();
    if (px[s.at] == b) continue;
    const std::uint32_t row = s.at / kWidth * kWidth;
    std::uint32_t left = s.at;
    while (left > row && px[left - 1] != b) --left;
    const std::uint32_t right =
        static_cast<std::uint32_t>(find_byte(px + s.at, row + kWidth - s.at, b) - px);  // one past
    std::memset(px + left, b, right - left);
    const auto l = static_cast<std::int16_t>(left - row);
    const auto r = static_cast<std::int16_t>(right - 1 - row);
    // Seeds for the runs still to paint in the row at offset dy, columns from..to.
    const auto seed_row = [&](int dy, int from, int to) {
      if (from > to) return;
      const std::uint32_t base = row + static_cast<std::uint32_t>(dy * kWidth);
      const std::uint8_t* p = px + base + from;
      const std::uint8_t* end = px + base + to + 1;
      while ((p = find_other(p, end - p, b)) < end) {
        own_fill_stack_.push_back(
            {static_cast<std::uint32_t>(p - px), l, r, static_cast<std::int8_t>(-dy)});
        p = find_byte(p, end - p, b);
      }
    };
    for (int dy : {-1, 1}) {
      const bool inside =
          dy < 0 ? row > 0 : row + kWidth < static_cast<std::uint32_t>(kWidth * kHeight);
      if (!inside) continue;
      if (dy == s.from_row) {
        // The span this seed came from is painted already; only what reaches past it is new.
        seed_row(dy, l, std::min<int>(r, s.from_left - 1));
        seed_row(dy, std::max<int>(l, s.from_right + 1), r);
      } else {
        seed_row(dy, l, r);
      }
    }
  }
}

void Screen::fill_with_memory(std::uint32_t seed, std::uint8_t f, std::uint8_t b) {
  std::uint8_t* px = pixels_.data();
  fill_seen_.assign((kWidth * kHeight + 63) / 64, 0);
  const auto open = [&](std::uint32_t i) {
    return px[i] != b && !(fill_seen_[i >> 6] >> (i & 63) & 1);
  };
  fill_stack_.clear();
  fill_stack_.push_back(seed);
  while (!fill_stack_.empty()) {
    const std::uint32_t at = fill_stack_.back();
    fill_stack_.pop_back();
    if (!open(at)) continue;
    const std::uint32_t row = at / kWidth * kWidth;
    std::uint32_t left = at, right = at;
    while (left > row && open(left - 1)) --left;
    while (right + 1 < row + kWidth && open(right + 1)) ++right;
    std::memset(px + left, f, right - left + 1);
    for (std::uint32_t i = left; i <= right; ++i)
      fill_seen_[i >> 6] |= std::uint64_t{1} << (i & 63);
    const auto seed_row = [&](std::uint32_t from) {
      bool in_run = false;
      for (std::uint32_t i = from; i <= from + (right - left); ++i) {
        const bool o = open(i);
        if (o && !in_run) fill_stack_.push_back(i);
        in_run = o;
      }
    };
    if (row > 0) seed_row(left - kWidth);
    if (row + kWidth < static_cast<std::uint32_t>(kWidth * kHeight)) seed_row(left + kWidth);
  }
}

void Screen::flood_fill(float x, float y, int fill) {
  flood_fill(x, y, fill, fill);
}

void Screen::flood_fill(float x, float y, int fill, int border) {
  const int px = to_pixel(x);
  const int py = to_pixel(y);
  fill_area(px, py, fill, border);
  pen_.place(px, py);
  pen_.colour = fill;
}

// ---- Images ----------------------------------------------------------------------------------

// Only the part of the rectangle that lies on the screen is taken.
Image Screen::save_rect(float x1, float y1, float x2, float y2) const {
  const int ax = to_pixel(x1), ay = to_pixel(y1);
  const int bx = to_pixel(x2), by = to_pixel(y2);
  const int left = std::max(std::min(ax, bx), 0);
  const int right = std::min(std::max(ax, bx), kWidth - 1);
  const int top = std::max(std::min(ay, by), 0);
  const int bottom = std::min(std::max(ay, by), kHeight - 1);
  Image image;
  if (left > right || top > bottom) return image;
  image.width = right - left + 1;
  image.height = bottom - top + 1;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (int y = top; y <= bottom; ++y)
    std::memcpy(&image.pixels[(y - top) * image.width], &pixels_[y * kWidth + left], image.width);
  return image;
}

void Screen::put_image(float x, float y, const Image& image, PutMode mode) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height)
    return;
  const std::int64_t ox = to_pixel(x);
  const std::int64_t oy = to_pixel(y);
  const std::int64_t left = std::max<std::int64_t>(ox, 0);
  const std::int64_t right = std::min<std::int64_t>(ox + image.width, kWidth);
  const std::int64_t top = std::max<std::int64_t>(oy, 0);
  const std::int64_t bottom = std::min<std::int64_t>(oy + image.height, kHeight);
  for (std::int64_t sy = top; sy < bottom; ++sy) {
    const std::uint8_t* src = &image.pixels[(sy - oy) * image.width + (left - ox)];
    std::uint8_t* dst = &pixels_[sy * kWidth];
    for (std::int64_t sx = left; sx < right; ++sx, ++src) {
      dst[sx] = mode == PutMode::copy ? colour_number(*src) : colour_number(dst[sx] ^ *src);
    }
  }
  changed();
}

}  // namespace vx
