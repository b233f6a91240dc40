// Pictures of the screen as PNG files, for the tools and the tests; the game itself never writes
// one, so only what links velixor_host_png needs libpng.
#pragma once

#include <cstdint>
#include <string>

#include "host/host.h"

namespace vx {

// Writes the framebuffer as an 8-bit indexed PNG whose palette is the game's 16 colours, so a
// pixel's index is its colour number. Returns false if the file cannot be written.
bool write_indexed_png(const std::string& path, const Framebuffer& pixels);

// Writes width × height pixels given as 0xAARRGGBB rows as an RGBA PNG.
bool write_argb_png(const std::string& path, const std::uint32_t* argb, int width, int height);

}  // namespace vx
