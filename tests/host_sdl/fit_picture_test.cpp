// --scale fit in the SDL host on SDL's dummy driver: the picture presented, read back from the
// window, on the software path and through the renderer, full screen and in a resized window.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "host/sdl/sdl_host.h"
#include "host_sdl/sharp_reference.h"

namespace vx {
namespace {

// The one window the host has open.
SDL_Window* host_window() {
  for (Uint32 id = 1; id < 100000; ++id)
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  return nullptr;
}

// What is wrong in the window's surface against the picture at `place`: pixels off the linear
// sample of the enlarged screen by more than `tolerance` levels in a channel, and bar pixels
// that are not black.
struct Wrong {
  int picture = 0;
  int bars = 0;
};
Wrong check_surface(SDL_Surface* surface, const Framebuffer& screen, const PixelRect& place,
                    double tolerance) {
  std::array<std::uint32_t, 16> rgb{};
  std::copy(std::begin(kPalette), std::end(kPalette), rgb.begin());
  Wrong wrong;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      std::uint32_t value = 0;
      std::memcpy(&value,
                  static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch +
                      x * surface->format->BytesPerPixel,
                  surface->format->BytesPerPixel);
      std::array<Uint8, 3> got{};
      SDL_GetRGB(value, surface->format, &got[0], &got[1], &got[2]);
      const bool inside =
          x >= place.x && y >= place.y && x < place.x + place.w && y < place.y + place.h;
      if (!inside) {
        wrong.bars += got != std::array<Uint8, 3>{};
        continue;
      }
      const std::array<double, 3> want =
          test::sharp_sample(screen, rgb, place, x - place.x, y - place.y);
      for (std::size_t c = 0; c < 3; ++c) {
        if (std::abs(got[c] - want[c]) > tolerance) {
          ++wrong.picture;
          break;
        }
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return wrong;
}

TEST(SdlHostFit, PresentsTheLargestSharpPictureOnEitherPath) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  struct Case {
    const char* path;
    bool windowed;
    int w, h;  // the window made this size by hand; 0: as the host opens it
    // In levels of a channel. SDL's software renderer (the dummy driver's) steps down in fixed
    // point of its own and drifts up to 4 levels; straight from the screen, nearest or linear,
    // would be off by tens.
    double tolerance;
  };
  const Case cases[] = {
      {"software", false, 0, 0, 1.5},  // the dummy desktop, 1024 x 768: all of it
      {"software", true, 1280, 800, 1.5},
      {"software", true, 900, 900, 1.5},
      {"gpu", false, 0, 0, 5},
      {"gpu", true, 1280, 800, 5},
  };
  auto screen = std::make_unique<Framebuffer>();
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      (*screen)[static_cast<std::size_t>(y * kScreenWidth + x)] =
          static_cast<std::uint8_t>(((x / 3) ^ (y / 4)) % 16);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.path << (c.windowed ? " window " : " full screen ") << c.w << " x " << c.h);
    SDL_setenv("VELIXOR_RENDER", c.path, 1);
    std::optional<SdlHost> host;
    host.emplace(SdlHostOptions{.start_windowed = c.windowed, .scaling = Scaling::fit});
    SDL_Window* window = host_window();
    ASSERT_NE(window, nullptr);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // Without a frame, the window opens as large as the whole dummy desktop.
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    if (c.w > 0) SDL_SetWindowSize(window, c.w, c.h);
    std::uint64_t generation = 1;
    host->set_screen({screen.get(), &generation});
    for (int i = 0; i < 3; ++i) host->wait_frame();
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->w, c.w > 0 ? c.w : 1024);
    const Wrong wrong =
        check_surface(surface, *screen, fit_place(surface->w, surface->h), c.tolerance);
    EXPECT_EQ(wrong.picture, 0);
    EXPECT_EQ(wrong.bars, 0);
    host.reset();
  }
  ::unsetenv("VELIXOR_RENDER");
}

}  // namespace
}  // namespace vx
