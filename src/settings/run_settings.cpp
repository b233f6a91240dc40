/*
 * Carries settings between the file, the command line and the window. The functions change only
 * copies, so options laid over the settings for one run do not reach the file's own, which
 * kept_changes starts from.
 */
#include "settings/run_settings.h"

#include "host/cp437.h"

namespace vx {

Settings with_options(Settings settings, const Options& options) {
  if (options.mode_given) settings.fullscreen = !options.window;
  // Both are replaced together: a scale of 2 also clears the file's fit, and fit clears its scale.
  if (options.scale > 0 || options.fit) {
    settings.scale = options.scale;
    settings.fit = options.fit;
    // The scale asked for sizes the window, not the size kept from another run.
    settings.width = settings.height = 0;
  }
  if (options.no_sound) settings.mute = true;
  return settings;
}

SdlHostOptions host_options(const Settings& settings) {
  return {.start_windowed = !settings.fullscreen,
          .window_scale = settings.fit ? 0 : settings.scale,
          .mute = settings.mute,
          .scaling = settings.fit ? Scaling::fit : Scaling::whole,
          .window_width = settings.width,
          .window_height = settings.height};
}

PadSetup pad_setup(const Settings& settings, bool shared) {
  PadSetup setup;
  setup.shared = shared;
  for (std::size_t p = 0; p < kPadsWithSettings; ++p) {
    setup.layouts[p] = settings.pads[p].layout;
    setup.names[p] = utf8_to_cp437(settings.pads[p].name);
  }
  return setup;
}

std::optional<Settings> kept_changes(const Settings& file, const WindowChanges& changes,
                                     bool fullscreen) {
  Settings kept = file;
  if (changes.toggled) kept.fullscreen = fullscreen;
  // A size counts only with both sides set; otherwise the file's stays.
  if (changes.width > 0 && changes.height > 0) {
    kept.width = changes.width;
    kept.height = changes.height;
  }
  // A mode toggled twice ends where it began, so nothing is left to keep.
  if (kept == file) return std::nullopt;
  return kept;
}

}  // namespace vx
