// The software path's picture: the game's framebuffer scaled by whole pixels (or, for --scale
// fit, stepped down from them) into a window's surface, redrawing only the tiles that changed
// since the last time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/host.h"
#include "host/sdl/letterbox.h"
#include "host/sdl/step_down.h"

namespace vx {

// A surface of 2, 3 or 4 bytes per pixel, and the 16 colours already in its pixel format.
struct SurfaceView {
  std::uint8_t* pixels = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
  int bytes_per_pixel = 4;
  std::array<std::uint32_t, 16> colours{};
  // The masks of the format's channels, which the step down mixes one at a time.
  std::array<std::uint32_t, 4> channels{0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
  // Whoever shows the surface clears the bars around the picture itself (an X server fills them
  // in the window), so the update leaves them as they are and never reports them.
  bool bars_elsewhere = false;
};

class ScaledPicture {
 public:
  // The side of the squares the screen is compared in: small enough that a star's move redraws
  // little, large enough that a whole new screen is a few hundred rectangles.
  static constexpr int kTile = 16;

  explicit ScaledPicture(Scaling scaling = Scaling::whole);

  // The surface is new, resized or was drawn over: the next update draws it all, bars included.
  void invalidate() { whole_ = true; }

  // Draws what changed since the last update at the letterbox place, and returns the surface's
  // rectangles that changed: empty when the picture is as it was.
  const std::vector<PixelRect>& update(const Framebuffer& screen, const SurfaceView& surface);
  // Whether the last update drew the whole picture anew.
  bool drew_whole() const { return drew_whole_; }

 private:
  void find_changed_tiles(const Framebuffer& screen);
  // Black around the picture's place, in the surface's own format.
  void clear_bars(const SurfaceView& surface);
  // Draws the screen's rectangle `from` (whole tiles); with changed_only, only the pixels of
  // each row from the first to the last that differ from what is shown.
  void draw(const Framebuffer& screen, const SurfaceView& surface, PixelRect from,
            bool changed_only);
  // The same, stepped down: every picture pixel that shows any of `from` (with changed_only,
  // any of its rows' changed stretches).
  void draw_stepped_down(const Framebuffer& screen, const SurfaceView& surface, PixelRect from,
                         bool changed_only);
  // Draws the picture's pixels `out` (in the picture's own place) of a surface of Bytes bytes a
  // pixel (0: as the surface says).
  template <int Bytes>
  void step_down(const Framebuffer& screen, const SurfaceView& surface, PixelRect out);
  // Screen row sy stepped down across the picture's columns [x0, x1), as pixel values.
  void step_across(const Framebuffer& screen, const SurfaceView& surface, int sy, int x0, int x1,
                   std::vector<std::uint32_t>& out) const;
  // Narrows [first, end) of screen row sy to the stretch that differs from what is shown;
  // false when none does.
  bool changed_stretch(const Framebuffer& screen, int sy, int& first, int& end) const;

  Scaling scaling_;
  std::unique_ptr<Framebuffer> shown_;  // the screen as last drawn
  bool whole_ = true;
  bool drew_whole_ = false;
  PixelRect place_{};
  bool stepped_down_ = false;  // place_ is no whole scale: drawn through the steps below
  StepDown columns_;
  StepDown rows_;
  std::vector<PixelRect> source_rects_;               // in screen pixels
  std::vector<PixelRect> changed_;                    // in surface pixels
  std::vector<int> changed_rows_;                     // the screen's rows that differ from shown_
  std::vector<std::uint8_t> row_;                     // one scaled row, before it is copied down
  std::array<std::vector<std::uint32_t>, 2> across_;  // screen rows stepped across, for step_down
};

}  // namespace vx
