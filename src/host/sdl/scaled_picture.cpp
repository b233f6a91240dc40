#include "host/sdl/scaled_picture.h"

#include <algorithm>
#include <cstring>

namespace vx {

namespace {

constexpr int kTileColumns = kScreenWidth / ScaledPicture::kTile;
constexpr int kTileRows = kScreenHeight / ScaledPicture::kTile;
static_assert(kTileColumns * ScaledPicture::kTile == kScreenWidth);
static_assert(kTileRows * ScaledPicture::kTile == kScreenHeight);

// The first surface column (or row) that shows screen column (row) `at`, for a picture of
// `length` surface pixels over `screen_length` screen pixels: every surface pixel shows the
// screen pixel it falls in, so this is the same whether the picture is enlarged or shrunk.
int first_shown(int at, int length, int screen_length) {
  return static_cast<int>((static_cast<long>(at) * length + screen_length - 1) / screen_length);
}

// Whether two runs of 16 bytes differ, without a call.
bool differs16(const std::uint8_t* a, const std::uint8_t* b) {
  std::uint64_t a0, a1, b0, b1;
  std::memcpy(&a0, a, 8);
  std::memcpy(&a1, a + 8, 8);
  std::memcpy(&b0, b, 8);
  std::memcpy(&b1, b + 8, 8);
  return ((a0 ^ b0) | (a1 ^ b1)) != 0;
}
static_assert(ScaledPicture::kTile == 16);

void put_pixel(std::uint8_t* at, std::uint32_t value, int bytes) {
  switch (bytes) {
    case 4:
      std::memcpy(at, &value, 4);
      break;
    case 2: {
      const auto v = static_cast<std::uint16_t>(value);
      std::memcpy(at, &v, 2);
      break;
    }
    default:
      std::memcpy(at, &value, static_cast<std::size_t>(std::min(bytes, 4)));
      break;
  }
}

}  // namespace

ScaledPicture::ScaledPicture(Scaling scaling)
    : scaling_(scaling), shown_(std::make_unique<Framebuffer>()) {}

void ScaledPicture::find_changed_tiles(const Framebuffer& screen) {
  source_rects_.clear();
  changed_rows_.clear();
  for (int band = 0; band < kTileRows; ++band) {
    std::array<bool, kTileColumns> changed{};
    bool any = false;
    for (int y = band * kTile; y < (band + 1) * kTile; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * kScreenWidth;
      if (std::memcmp(&screen[row], &(*shown_)[row], kScreenWidth) == 0) continue;
      any = true;
      changed_rows_.push_back(y);
      for (int t = 0; t < kTileColumns; ++t) {
        const std::size_t at = row + static_cast<std::size_t>(t) * kTile;
        if (!changed[t]) changed[t] = differs16(&screen[at], &(*shown_)[at]);
      }
    }
    if (!any) continue;
    // Neighbouring changed tiles of a band go as one rectangle.
    for (int t = 0; t < kTileColumns;) {
      if (!changed[t]) {
        ++t;
        continue;
      }
      const int first = t;
      while (t < kTileColumns && changed[t]) ++t;
      source_rects_.push_back({first * kTile, band * kTile, (t - first) * kTile, kTile});
    }
  }
}

bool ScaledPicture::changed_stretch(const Framebuffer& screen, int sy, int& first, int& end) const {
  const std::size_t row = static_cast<std::size_t>(sy) * kScreenWidth;
  const std::uint8_t* source = &screen[row];
  const std::uint8_t* shown = &(*shown_)[row];
  if (std::memcmp(source + first, shown + first, static_cast<std::size_t>(end - first)) == 0)
    return false;
  while (first < end && source[first] == shown[first]) ++first;
  while (end > first && source[end - 1] == shown[end - 1]) --end;
  return first < end;
}

void ScaledPicture::draw(const Framebuffer& screen, const SurfaceView& surface, PixelRect from,
                         bool changed_only) {
  const int bytes = surface.bytes_per_pixel;
  const int scale = place_.w / kScreenWidth;
  const bool whole_scale = bytes == 4 && scale * kScreenWidth == place_.w;
  for (int sy = from.y; sy < from.y + from.h; ++sy) {
    const std::size_t row = static_cast<std::size_t>(sy) * kScreenWidth;
    const std::uint8_t* source = &screen[row];
    int first = from.x;
    int end = from.x + from.w;
    // Only the stretch of the row that changed: a star's tile is mostly left as it was.
    if (changed_only && !changed_stretch(screen, sy, first, end)) continue;
    const int x0 = place_.x + first_shown(first, place_.w, kScreenWidth);
    const int x1 = place_.x + first_shown(end, place_.w, kScreenWidth);
    const int y0 = place_.y + first_shown(sy, place_.h, kScreenHeight);
    const int y1 = place_.y + first_shown(sy + 1, place_.h, kScreenHeight);
    if (x0 >= x1 || y0 >= y1) continue;
    const auto row_bytes = static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(bytes);
    if (row_.size() < row_bytes) row_.resize(row_bytes);
    // The row is scaled once, then copied to every surface row that shows it.
    std::uint8_t* out = row_.data();
    if (whole_scale) {
      // The common case, a whole scale of a 32-bit surface: no division per pixel.
      if (scale == 2) {
        // The scale of a 1280 x 1024 or 1920 x 1080 display, worth a loop of its own.
        for (int sx = first; sx < end; ++sx, out += 8) {
          const std::uint64_t value = surface.colours[source[sx] & 15u] * 0x1'0000'0001ull;
          std::memcpy(out, &value, 8);
        }
      } else {
        for (int sx = first; sx < end; ++sx) {
          const std::uint32_t value = surface.colours[source[sx] & 15u];
          for (int k = 0; k < scale; ++k, out += 4) std::memcpy(out, &value, 4);
        }
      }
    } else {
      for (int x = x0; x < x1; ++x, out += bytes) {
        const int sx = static_cast<int>(static_cast<long>(x - place_.x) * kScreenWidth / place_.w);
        put_pixel(out, surface.colours[source[sx] & 15u], bytes);
      }
    }
    for (int y = y0; y < y1; ++y) {
      std::memcpy(surface.pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch +
                      static_cast<std::ptrdiff_t>(x0) * bytes,
                  row_.data(), row_bytes);
    }
  }
  // The surface's rectangle of the whole tiles, for the display to take.
  const int x0 = place_.x + first_shown(from.x, place_.w, kScreenWidth);
  const int x1 = place_.x + first_shown(from.x + from.w, place_.w, kScreenWidth);
  const int y0 = place_.y + first_shown(from.y, place_.h, kScreenHeight);
  const int y1 = place_.y + first_shown(from.y + from.h, place_.h, kScreenHeight);
  if (x0 < x1 && y0 < y1) changed_.push_back({x0, y0, x1 - x0, y1 - y0});
}

void ScaledPicture::draw_stepped_down(const Framebuffer& screen, const SurfaceView& surface,
                                      PixelRect from, bool changed_only) {
  const auto draw_rows = [&](int first, int end, int sy0, int sy1) {
    const PixelRect out{columns_.begin_of(first), rows_.begin_of(sy0),
                        columns_.end_of(end) - columns_.begin_of(first),
                        rows_.end_of(sy1) - rows_.begin_of(sy0)};
    if (surface.bytes_per_pixel == 4)
      step_down<4>(screen, surface, out);
    else
      step_down<0>(screen, surface, out);
  };
  if (changed_only) {
    // Only the picture's pixels that show the stretches of rows that changed: a star's tile is
    // mostly left as it was. Rows changed one after another go together, since a picture row
    // between two screen rows shows both.
    int run_first = 0;
    int run_end = 0;
    int run_from = -1;  // the first screen row of the run; -1: none
    for (int sy = from.y; sy <= from.y + from.h; ++sy) {
      int first = from.x;
      int end = from.x + from.w;
      if (sy < from.y + from.h && changed_stretch(screen, sy, first, end)) {
        if (run_from < 0) {
          run_from = sy;
          run_first = first;
          run_end = end;
        }
        run_first = std::min(run_first, first);
        run_end = std::max(run_end, end);
      } else if (run_from >= 0) {
        draw_rows(run_first, run_end, run_from, sy);
        run_from = -1;
      }
    }
  } else {
    draw_rows(from.x, from.x + from.w, from.y, from.y + from.h);
  }
  const int x0 = columns_.begin_of(from.x);
  const int x1 = columns_.end_of(from.x + from.w);
  const int y0 = rows_.begin_of(from.y);
  const int y1 = rows_.end_of(from.y + from.h);
  if (x0 < x1 && y0 < y1) changed_.push_back({place_.x + x0, place_.y + y0, x1 - x0, y1 - y0});
}

void ScaledPicture::step_across(const Framebuffer& screen, const SurfaceView& surface, int sy,
                                int x0, int x1, std::vector<std::uint32_t>& out) const {
  // Copies the loop keeps in registers: the stores might otherwise be any of them.
  const std::array<std::uint32_t, 16> colours = surface.colours;
  const std::array<std::uint32_t, 4> channels = surface.channels;
  const Tap* const taps = &columns_[0];
  const std::uint8_t* row = &screen[static_cast<std::size_t>(sy) * kScreenWidth];
  out.resize(static_cast<std::size_t>(x1 - x0));
  std::uint32_t* at = out.data();
  for (int x = x0; x < x1; ++x) {
    const Tap column = taps[x];
    const std::uint32_t a = colours[row[column.first] & 15u];
    const std::uint32_t b = colours[row[column.second] & 15u];
    *at++ = a == b ? a : mix(a, b, static_cast<std::uint32_t>(column.weight), channels);
  }
}

template <int Bytes>
void ScaledPicture::step_down(const Framebuffer& screen, const SurfaceView& surface,
                              PixelRect out) {
  const int bytes = Bytes > 0 ? Bytes : surface.bytes_per_pixel;
  const int x0 = out.x;
  const int x1 = out.x + out.w;
  // Each screen row is stepped across once for the picture rows that show it: the two last
  // kept, a row of the picture mixing at most two.
  std::array<int, 2> kept{-1, -1};
  const auto across = [&](int sy, int keep) -> const std::uint32_t* {
    for (std::size_t i = 0; i < 2; ++i)
      if (kept[i] == sy) return across_[i].data();
    const std::size_t slot = kept[0] == keep ? 1 : 0;
    step_across(screen, surface, sy, x0, x1, across_[slot]);
    kept[slot] = sy;
    return across_[slot].data();
  };
  const std::array<std::uint32_t, 4> channels = surface.channels;
  for (int y = out.y; y < out.y + out.h; ++y) {
    const Tap row = rows_[y];
    const std::uint32_t* upper = across(row.first, row.second);
    const std::uint32_t* lower = across(row.second, row.first);
    std::uint8_t* at = surface.pixels + static_cast<std::ptrdiff_t>(place_.y + y) * surface.pitch +
                       static_cast<std::ptrdiff_t>(place_.x + x0) * bytes;
    const auto wy = static_cast<std::uint32_t>(row.weight);
    if (wy == 0 && Bytes == 4) {
      std::memcpy(at, upper, static_cast<std::size_t>(x1 - x0) * 4);
      continue;
    }
    for (int i = 0; i < x1 - x0; ++i, at += bytes) {
      const std::uint32_t a = upper[i];
      const std::uint32_t b = lower[i];
      put_pixel(at, a == b ? a : mix(a, b, wy, channels), bytes);
    }
  }
}

void ScaledPicture::clear_bars(const SurfaceView& surface) {
  const int bytes = surface.bytes_per_pixel;
  const auto row_bytes = static_cast<std::size_t>(surface.width) * static_cast<std::size_t>(bytes);
  if (row_.size() < row_bytes) row_.resize(row_bytes);
  for (int x = 0; x < surface.width; ++x)
    put_pixel(&row_[static_cast<std::size_t>(x * bytes)], surface.colours[0], bytes);
  // Whole rows above and below the picture, the ends of the rows beside it: the picture's own
  // pixels are written once, by the picture.
  const auto left_bytes = static_cast<std::size_t>(place_.x) * static_cast<std::size_t>(bytes);
  const auto right_bytes = static_cast<std::size_t>(surface.width - place_.x - place_.w) *
                           static_cast<std::size_t>(bytes);
  for (int y = 0; y < surface.height; ++y) {
    std::uint8_t* row = surface.pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch;
    if (y < place_.y || y >= place_.y + place_.h) {
      std::memcpy(row, row_.data(), row_bytes);
      continue;
    }
    std::memcpy(row, row_.data(), left_bytes);
    std::memcpy(row + row_bytes - right_bytes, row_.data(), right_bytes);
  }
}

const std::vector<PixelRect>& ScaledPicture::update(const Framebuffer& screen,
                                                    const SurfaceView& surface) {
  changed_.clear();
  drew_whole_ = false;
  if (surface.pixels == nullptr || surface.width <= 0 || surface.height <= 0 ||
      surface.bytes_per_pixel < 2 || surface.bytes_per_pixel > 4) {
    return changed_;
  }
  const PixelRect place = picture_place(surface.width, surface.height, scaling_);
  if (!(place == place_)) whole_ = true;
  drew_whole_ = whole_;
  if (whole_) {
    if (!(place == place_)) {
      place_ = place;
      stepped_down_ = !at_whole_scale(place) && scaling_ == Scaling::fit;
      const int scale = whole_scale_above(place);
      columns_ = stepped_down_ ? StepDown(place.w, kScreenWidth, scale) : StepDown();
      rows_ = stepped_down_ ? StepDown(place.h, kScreenHeight, scale) : StepDown();
    }
    if (!surface.bars_elsewhere) clear_bars(surface);
    // Draws the picture and reports its rectangle.
    if (stepped_down_)
      draw_stepped_down(screen, surface, {0, 0, kScreenWidth, kScreenHeight}, false);
    else
      draw(screen, surface, {0, 0, kScreenWidth, kScreenHeight}, false);
    if (!surface.bars_elsewhere) changed_.assign(1, {0, 0, surface.width, surface.height});
    whole_ = false;
    *shown_ = screen;
  } else {
    find_changed_tiles(screen);
    for (const PixelRect& r : source_rects_) {
      if (stepped_down_)
        draw_stepped_down(screen, surface, r, true);
      else
        draw(screen, surface, r, true);
    }
    for (int y : changed_rows_) {
      const std::size_t row = static_cast<std::size_t>(y) * kScreenWidth;
      std::memcpy(&(*shown_)[row], &screen[row], kScreenWidth);
    }
  }
  return changed_;
}

}  // namespace vx
