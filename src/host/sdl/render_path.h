// Which way the window's picture is drawn: through the GPU's renderer, or by our own integer
// scaler straight into the window's surface, which never loads the GL stack.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx {

enum class RenderPath { gpu, software };

// What the X display offers that tells a GPU is behind it, asked without making a GL context.
struct DisplayOffers {
  bool dri3 = false;    // the open drivers' direct rendering (Mesa on Intel, AMD, Nouveau...)
  bool nv_glx = false;  // NVIDIA's own driver, which brings its GLX instead of DRI3
};

// VELIXOR_RENDER=software or gpu decides, whatever the display offers; anything else is no
// override. A value that is neither (and not empty) puts the line that says so in `complaint`.
std::optional<RenderPath> render_override(const char* value, std::string* complaint = nullptr);

// The rule: an override wins. On X11 the GPU path is taken where the display offers direct
// rendering (DRI3, or NVIDIA's GLX); without it any GL would be Mesa's llvmpipe, which costs 60 MB
// and a thread per core to draw what our scaler draws for nothing. Other video drivers (Wayland,
// KMS) keep SDL's own choice of
// renderer; the dummy driver, which shows nothing, draws in software.
RenderPath choose_render_path(std::optional<RenderPath> override, std::string_view video_driver,
                              const DisplayOffers& offers);

}  // namespace vx
