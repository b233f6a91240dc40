// How large a window opens: the desktop's usable area less the frame the window manager puts
// around it (nothing where none runs).
#pragma once

#include "host/sdl/letterbox.h"

namespace vx {

// What the window manager adds to a window's inside, across and down.
struct WindowFrame {
  int width = 0;
  int height = 0;
  bool operator==(const WindowFrame&) const = default;
};

// The largest whole scale of the game's screen whose window, frame included, fits a usable area
// of usable_width x usable_height; 1 where none does.
int largest_fitting_scale(int usable_width, int usable_height, WindowFrame frame);

// The inside of a window for --scale fit: the largest of the game's shape whose window fits the
// usable area, never smaller than the game's screen (the window's least size).
PixelRect fitting_window(int usable_width, int usable_height, WindowFrame frame);

}  // namespace vx
