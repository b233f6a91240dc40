// The software path's scaler: every surface pixel shows the screen pixel it falls in, the bars
// are black, and an update touches only what it reports.
#include "host/sdl/scaled_picture.h"
#include "host_sdl/sharp_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace vx {
namespace {

struct Surface {
  // Rows padded at their ends, as SDL's may be: the padding must stay as it is.
  static constexpr int kPadding = 4;
  static constexpr std::uint8_t kUntouched = 0xEE;

  Surface(int w, int h, int bytes)
      : pixels(static_cast<std::size_t>((w * bytes + kPadding) * h), kUntouched) {
    view.width = w;
    view.height = h;
    view.bytes_per_pixel = bytes;
    view.pitch = w * bytes + kPadding;
    view.pixels = pixels.data();
    // Sixteen colours that fit in two bytes and differ from the padding.
    for (std::uint32_t i = 0; i < 16; ++i) view.colours[i] = 0x20 + i * 0x111;
  }
  bool padding_untouched() const {
    for (int y = 0; y < view.height; ++y) {
      for (int i = 0; i < kPadding; ++i) {
        if (pixels[static_cast<std::size_t>((y + 1) * view.pitch - kPadding + i)] != kUntouched)
          return false;
      }
    }
    return true;
  }
  std::uint32_t at(int x, int y) const {
    std::uint32_t v = 0;
    std::memcpy(&v, &pixels[static_cast<std::size_t>(y * view.pitch + x * view.bytes_per_pixel)],
                static_cast<std::size_t>(view.bytes_per_pixel));
    return v;
  }
  std::vector<std::uint8_t> pixels;
  SurfaceView view;
};

// What the surface pixel (x, y) must show.
std::uint32_t expected(const Framebuffer& screen, const SurfaceView& s, int x, int y) {
  const PixelRect p = letterbox(s.width, s.height);
  if (x < p.x || y < p.y || x >= p.x + p.w || y >= p.y + p.h) return s.colours[0];
  const int sx = (x - p.x) * kScreenWidth / p.w;
  const int sy = (y - p.y) * kScreenHeight / p.h;
  return s.colours[screen[static_cast<std::size_t>(sy * kScreenWidth + sx)]];
}

// A few stray pixels and a box: what a star field and a panel do.
void change(Framebuffer& screen, std::mt19937& random) {
  for (int i = 0; i < 20; ++i) screen[random() % screen.size()] ^= 5;
  for (int y = 200; y < 230; ++y) std::memset(&screen[y * kScreenWidth + 100], 9, 50);
}

// After an update that reported `changed`: the surface's pixels unlike want(x, y), and those
// that differ from `before` outside every reported rectangle.
struct Faults {
  int wrong = 0;
  int unreported = 0;
};
template <class Want>
Faults faults_after_update(const Surface& surface, const std::vector<std::uint8_t>& before,
                           const std::vector<PixelRect>& changed, Want want) {
  Faults faults;
  const int bytes = surface.view.bytes_per_pixel;
  for (int y = 0; y < surface.view.height; ++y) {
    for (int x = 0; x < surface.view.width; ++x) {
      if (surface.at(x, y) != want(x, y)) ++faults.wrong;
      const std::size_t at = static_cast<std::size_t>(y * surface.view.pitch + x * bytes);
      if (std::memcmp(&before[at], &surface.pixels[at], static_cast<std::size_t>(bytes)) == 0)
        continue;
      bool reported = false;
      for (const PixelRect& r : changed)
        reported |= x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
      if (!reported) ++faults.unreported;
    }
  }
  return faults;
}

TEST(ScaledPicture, ShowsTheScreenAtEverySizeAndRedrawsOnlyWhatItReports) {
  struct Case {
    int w, h, bytes;
  };
  const Case cases[] = {{640, 480, 4}, {1280, 1024, 4}, {1920, 1080, 4},
                        {800, 600, 2}, {701, 503, 3},   {320, 240, 4}};
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << ", " << c.bytes << " bytes");
    auto screen = std::make_unique<Framebuffer>();
    for (auto& p : *screen) p = static_cast<std::uint8_t>(random() % 16);
    Surface surface(c.w, c.h, c.bytes);
    ScaledPicture picture;

    const std::vector<PixelRect> first = picture.update(*screen, surface.view);
    ASSERT_EQ(first, std::vector<PixelRect>({{0, 0, c.w, c.h}}));

    for (int round = 0; round < 2; ++round) {
      const std::vector<std::uint8_t> before = surface.pixels;
      change(*screen, random);
      const std::vector<PixelRect> changed = picture.update(*screen, surface.view);
      EXPECT_FALSE(changed.empty());
      const Faults faults = faults_after_update(surface, before, changed, [&](int x, int y) {
        return expected(*screen, surface.view, x, y);
      });
      EXPECT_EQ(faults.wrong, 0) << "round " << round;
      EXPECT_EQ(faults.unreported, 0) << "round " << round;
    }
    EXPECT_TRUE(surface.padding_untouched());
    EXPECT_TRUE(picture.update(*screen, surface.view).empty()) << "nothing changed";
  }
}

// Where the display clears the bars itself, the picture alone is drawn and reported: the bars'
// pixels are neither written nor handed over.
TEST(ScaledPicture, LeavesTheBarsAloneWhenTheDisplayClearsThem) {
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{1280, 1024}, {1000, 700}, {1920, 1080}};
  std::mt19937 random(11);
  auto screen = std::make_unique<Framebuffer>();
  for (auto& p : *screen) p = static_cast<std::uint8_t>(random() % 16);
  for (const Size& size : sizes) {
    SCOPED_TRACE(::testing::Message() << size.w << " x " << size.h);
    Surface surface(size.w, size.h, 4);
    surface.view.bars_elsewhere = true;
    ScaledPicture picture;
    const PixelRect place = letterbox(size.w, size.h);
    EXPECT_EQ(picture.update(*screen, surface.view), std::vector<PixelRect>({place}));
    EXPECT_TRUE(picture.drew_whole());
    int wrong = 0;
    for (int y = 0; y < size.h; ++y) {
      for (int x = 0; x < size.w; ++x) {
        const bool inside =
            x >= place.x && y >= place.y && x < place.x + place.w && y < place.y + place.h;
        const std::uint32_t want =
            inside ? expected(*screen, surface.view, x, y) : Surface::kUntouched * 0x01010101u;
        if (surface.at(x, y) != want) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    (*screen)[1000] ^= 3;
    EXPECT_FALSE(picture.update(*screen, surface.view).empty());
    EXPECT_FALSE(picture.drew_whole());
  }
}

// The largest picture that fits, stepped down from whole pixels: close to the linear
// sample of the enlarged screen everywhere, each block's own colour inside it, black around it;
// and after changes, what a picture drawn anew would show, with every changed pixel reported.
TEST(ScaledPicture, FitStepsDownFromWholePixelsAndRedrawsOnlyWhatItReports) {
  struct Case {
    int w, h, bytes;
  };
  const Case cases[] = {
      {1280, 800, 4}, {1366, 768, 4}, {800, 600, 4}, {1280, 1024, 4}, {500, 300, 3}};
  std::mt19937 random(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << ", " << c.bytes << " bytes");
    // Squares of colour, as the game draws, with stray pixels between them.
    auto screen = std::make_unique<Framebuffer>();
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        (*screen)[static_cast<std::size_t>(y * kScreenWidth + x)] =
            static_cast<std::uint8_t>(((x / 7) ^ (y / 5)) % 16);
    for (int i = 0; i < 500; ++i) (*screen)[random() % screen->size()] = 15;
    Surface surface(c.w, c.h, c.bytes);
    // Colours of three channels of a byte each, far apart so that a wrong mix shows.
    for (std::uint32_t i = 0; i < 16; ++i) surface.view.colours[i] = (i * 0x0F3B17u) & 0xFFFFFFu;
    surface.view.channels = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0};
    ScaledPicture picture(Scaling::fit);
    const PixelRect place = fit_place(c.w, c.h);
    ASSERT_EQ(picture.update(*screen, surface.view), std::vector<PixelRect>({{0, 0, c.w, c.h}}));

    int off = 0;
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        const bool inside =
            x >= place.x && y >= place.y && x < place.x + place.w && y < place.y + place.h;
        if (!inside) {
          off += surface.at(x, y) != surface.view.colours[0];
          continue;
        }
        const std::array<double, 3> want =
            test::sharp_sample(*screen, surface.view.colours, place, x - place.x, y - place.y);
        for (int ch = 0; ch < 3; ++ch) {
          const double got = (surface.at(x, y) >> (8 * (2 - ch))) & 255;
          // Weights in 256ths of a pixel on each axis: within a level and a half.
          if (std::abs(got - want[static_cast<std::size_t>(ch)]) > 1.5) ++off;
        }
      }
    }
    EXPECT_EQ(off, 0);

    for (int round = 0; round < 2; ++round) {
      const std::vector<std::uint8_t> before = surface.pixels;
      change(*screen, random);
      const std::vector<PixelRect> changed = picture.update(*screen, surface.view);
      EXPECT_FALSE(changed.empty());
      // What a picture drawn anew from the changed screen shows.
      Surface fresh(c.w, c.h, c.bytes);
      fresh.view.colours = surface.view.colours;
      fresh.view.channels = surface.view.channels;
      ScaledPicture(Scaling::fit).update(*screen, fresh.view);
      const Faults faults = faults_after_update(surface, before, changed,
                                                [&](int x, int y) { return fresh.at(x, y); });
      EXPECT_EQ(faults.wrong, 0) << "round " << round;
      EXPECT_EQ(faults.unreported, 0) << "round " << round;
    }
    EXPECT_TRUE(surface.padding_untouched());
    EXPECT_TRUE(picture.update(*screen, surface.view).empty()) << "nothing changed";
  }
}

}  // namespace
}  // namespace vx
