// Circles, ellipses and arcs: traced point by point, or for small whole circles drawn from a
// stencil of the same pixels.
#include "platform/screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/screen_pixels.h"

namespace vx {
namespace {

constexpr double kMaxRadius = 1 << 22;
// Ellipse points further than this outside the screen are not traced: each point lies within
// two pixels of the one before it, so neither they nor the joins between them can reach it.
constexpr int kTraceMargin = 3;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Rounds to the nearest integer, halves to even, for |v| < 2^51 (callers clamp first): adding
// 1.5 * 2^52 leaves no fraction, and that addition rounds to even. Unlike nearbyint this stays
// inline, which matters in the ellipse's inner loop; without fast-math the pair is not folded.
std::int64_t round_half_even(double v) {
  constexpr double kShift = 6755399441055744.0;
  return static_cast<std::int64_t>((v + kShift) - kShift);
}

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
        run.by_column
            ? steps_within(run.first, run.step, run.count, -kTraceMargin - e.cx,
                           kScreenWidth - 1 + kTraceMargin - e.cx)
            : steps_within(run.first, run.step, run.count,
                           e.cy - (kScreenHeight - 1 + kTraceMargin), e.cy + kTraceMargin);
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
  constexpr int kMiddleX = kScreenWidth / 2, kMiddleY = kScreenHeight / 2,
                kReach = kLargestStencil + 2;
  blank->trace_ellipse(kMiddleX, kMiddleY, r, 15, std::nullopt, std::nullopt, aspect);
  for (int dy = -kReach; dy <= kReach; ++dy)
    for (int dx = -kReach; dx <= kReach; ++dx)
      if (blank->pixels_[(kMiddleY + dy) * kScreenWidth + kMiddleX + dx] != 0) {
        s.offsets.push_back(dy * kScreenWidth + dx);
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
  if (cx > -kClear && cx < kScreenWidth + kClear && cy > -kClear && cy < kScreenHeight + kClear) {
    for (std::size_t i = 0; i < stencil.dx.size(); ++i) {
      const int x = cx + stencil.dx[i], y = cy + stencil.dy[i];
      if (on_screen(x, y)) pixels_[y * kScreenWidth + x] = ink;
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
    if (on_screen(px, py)) pixels_[py * kScreenWidth + px] = ink;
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

}  // namespace vx
