// Where the settings file is, and reading and writing it. It is written whole, through a file
// beside it renamed over it, so that a crash or a full disk never leaves half a file.
#pragma once

#include <string>

#include "settings/settings.h"

namespace vx {

// $XDG_CONFIG_HOME/velixor/settings.toml, else ~/.config/velixor/settings.toml; empty when
// neither folder is known.
std::string settings_path();

// The file's settings; a file that is not there gives the defaults and no error.
ReadSettings read_settings_file(const std::string& path);

// Writes the settings whole, creating the folder as needed; false, with error set to one line,
// when it cannot, and then any file there is as it was.
bool write_settings_file(const std::string& path, const Settings& settings, std::string& error);

}  // namespace vx
