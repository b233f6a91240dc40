// Flood fill of the area around a seed up to a border colour.
#include "platform/screen.h"

#include <bit>
#include <cstring>

#include "platform/screen_pixels.h"

namespace vx {
namespace {

std::uint32_t pack(int x, int y) {
  return static_cast<std::uint32_t>(y) * kScreenWidth + x;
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
  if (px[y * kScreenWidth + x] == b) return;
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
    const std::uint32_t row = s.at / kScreenWidth * kScreenWidth;
    std::uint32_t left = s.at;
    while (left > row && px[left - 1] != b) --left;
    const std::uint32_t right = static_cast<std::uint32_t>(
        find_byte(px + s.at, row + kScreenWidth - s.at, b) - px);  // one past
    std::memset(px + left, b, right - left);
    const auto l = static_cast<std::int16_t>(left - row);
    const auto r = static_cast<std::int16_t>(right - 1 - row);
    // Seeds for the runs still to paint in the row at offset dy, columns from..to.
    const auto seed_row = [&](int dy, int from, int to) {
      if (from > to) return;
      const std::uint32_t base = row + static_cast<std::uint32_t>(dy * kScreenWidth);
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
          dy < 0 ? row > 0
                 : row + kScreenWidth < static_cast<std::uint32_t>(kScreenWidth * kScreenHeight);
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
  fill_seen_.assign((kScreenWidth * kScreenHeight + 63) / 64, 0);
  const auto open = [&](std::uint32_t i) {
    return px[i] != b && !(fill_seen_[i >> 6] >> (i & 63) & 1);
  };
  fill_stack_.clear();
  fill_stack_.push_back(seed);
  while (!fill_stack_.empty()) {
    const std::uint32_t at = fill_stack_.back();
    fill_stack_.pop_back();
    if (!open(at)) continue;
    const std::uint32_t row = at / kScreenWidth * kScreenWidth;
    std::uint32_t left = at, right = at;
    while (left > row && open(left - 1)) --left;
    while (right + 1 < row + kScreenWidth && open(right + 1)) ++right;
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
    if (row > 0) seed_row(left - kScreenWidth);
    if (row + kScreenWidth < static_cast<std::uint32_t>(kScreenWidth * kScreenHeight))
      seed_row(left + kScreenWidth);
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

}  // namespace vx
