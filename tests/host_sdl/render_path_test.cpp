// The rule that picks the GPU's renderer or our own scaler.
#include "host/sdl/render_path.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(RenderPath, TheDisplaysDirectRenderingDecidesUnlessOverridden) {
  struct Case {
    const char* override;
    const char* driver;
    DisplayOffers offers;
    RenderPath expected;
  };
  const DisplayOffers none{};
  const DisplayOffers dri3{.dri3 = true};
  const DisplayOffers nvidia{.nv_glx = true};
  const Case cases[] = {
      {nullptr, "x11", none, RenderPath::software},  // Xvfb, a VM without a GPU
      {nullptr, "x11", dri3, RenderPath::gpu},
      {nullptr, "x11", nvidia, RenderPath::gpu},
      {nullptr, "wayland", none, RenderPath::gpu},
      {nullptr, "kmsdrm", none, RenderPath::gpu},
      {nullptr, "dummy", dri3, RenderPath::software},
      {"software", "x11", dri3, RenderPath::software},
      {"gpu", "x11", none, RenderPath::gpu},
      {"gpu", "dummy", none, RenderPath::gpu},
      {"", "x11", dri3, RenderPath::gpu},  // not an override
      {"GPU", "x11", none, RenderPath::software},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_render_path(render_override(c.override), c.driver, c.offers), c.expected)
        << (c.override != nullptr ? c.override : "(none)") << " " << c.driver;
  }
}

// A value that overrides nothing is said, with the values that would, so a typing slip is seen.
TEST(RenderPath, AnUnknownOverrideIsSaid) {
  struct Case {
    const char* value;
    std::string complaint;
  } const cases[] = {
      {nullptr, ""},
      {"", ""},
      {"software", ""},
      {"gpu", ""},
      {"garbage",
       "velixor: VELIXOR_RENDER='garbage' is neither software nor gpu; the display decides\n"},
  };
  for (const Case& c : cases) {
    std::string complaint;
    render_override(c.value, &complaint);
    EXPECT_EQ(complaint, c.complaint) << (c.value != nullptr ? c.value : "(none)");
  }
}

}  // namespace
}  // namespace vx
