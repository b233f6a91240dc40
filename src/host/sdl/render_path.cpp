/*
 * Settles the drawing path in two steps: a setting's text becomes an optional override, which then
 * outranks the driver name and the display's offers.
 */
#include "host/sdl/render_path.h"

namespace vx {

std::optional<RenderPath> render_override(const char* value, std::string* complaint) {
  if (value == nullptr) return std::nullopt;
  const std::string_view v(value);
  if (v == "software") return RenderPath::software;
  if (v == "gpu") return RenderPath::gpu;
  // An empty value passes silently; a null complaint only drops the message.
  if (!v.empty() && complaint != nullptr)
    *complaint = "velixor: VELIXOR_RENDER='" + std::string(v) +
                 "' is neither software nor gpu; the display decides\n";
  return std::nullopt;
}

RenderPath choose_render_path(std::optional<RenderPath> override, std::string_view video_driver,
                              const DisplayOffers& offers) {
  if (override) return *override;
  // SDL's dummy driver has nothing to accelerate: its surface is all there is.
  if (video_driver == "dummy") return RenderPath::software;
  // The offers count only under x11; other drivers get gpu without consulting them.
  if (video_driver != "x11") return RenderPath::gpu;
  return offers.dri3 || offers.nv_glx ? RenderPath::gpu : RenderPath::software;
}

}  // namespace vx
