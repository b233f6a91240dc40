// The settings as one run of the window uses them, and what it keeps of the player's changes.
#pragma once

#include <optional>

#include "app/options.h"
#include "host/sdl/sdl_host.h"
#include "pads/pad_keys.h"
#include "settings/settings.h"

namespace vx {

// The file's settings with the command line's options over them: they win for this run only.
Settings with_options(Settings settings, const Options& options);

// The window's options for the host: the mode, the scale (or fit), the mute, the size kept.
SdlHostOptions host_options(const Settings& settings);

// Each pad's buttons and default name; `shared`: every pad is the one person's.
PadSetup pad_setup(const Settings& settings, bool shared);

// The file's settings with what the player changed of the window in the game (the mode left by
// Alt+Enter, a size given by hand), or nullopt when they come to the same settings.
std::optional<Settings> kept_changes(const Settings& file, const WindowChanges& changes,
                                     bool fullscreen);

}  // namespace vx
