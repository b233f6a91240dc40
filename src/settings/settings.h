// The player's settings: the window, the sound, the keys of a battle and each pad's buttons and
// name, as the settings file holds them, read and written in its own format.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "core/actions.h"
#include "pads/pad_map.h"

namespace vx {

// A key as a binding names it: by the character it types (an SDL key code, "Return", "E") or by
// its place on the keyboard (an SDL scancode, "scancode:Comma"), whatever the layout types there.
struct BoundKey {
  bool by_position = false;
  int code = 0;
  bool operator==(const BoundKey&) const = default;
};

// Each action's keys, by action.
using KeyBindings = std::array<std::vector<BoundKey>, kActions>;

// The keys the game has always had, but for the sideways moves: "," and "." by their place, so
// that the two stay side by side, right of M, on QWERTY, AZERTY, QWERTZ and ABNT2 alike.
const KeyBindings& default_key_bindings();

// The keys that keep their action whatever is bound: the letters the key loop reads as the
// arrows (H, P, K, M), Insert as R, Delete as S and F7 as A.
struct FixedKey {
  BoundKey key;
  Action action;
};
const std::vector<FixedKey>& fixed_keys();

// A key's name in the file, and the key a name stands for (nullopt for no key SDL knows).
std::string key_name(const BoundKey& key);
std::optional<BoundKey> key_named(std::string_view name);

inline constexpr std::size_t kPadsWithSettings = 2;
inline constexpr std::size_t kDefaultNameLength = 10;  // the longest name the game keeps

struct PadSettings {
  std::string name;  // UTF-8; typed at the start of the pad's name
  PadLayout layout = kDefaultPadLayout;
  bool operator==(const PadSettings&) const = default;
};

struct Settings {
  bool fullscreen = true;
  int scale = 0;     // the window's whole scale; 0: the largest that fits the desktop
  bool fit = false;  // "fit": the largest picture that fits, its shape kept
  int width = 0;     // the window's size as the player left it; 0 by 0: by the scale
  int height = 0;
  bool mute = false;
  KeyBindings keys = default_key_bindings();
  std::array<PadSettings, kPadsWithSettings> pads{};
  bool operator==(const Settings&) const = default;
};

inline constexpr int kMaxWindowSide = 16384;

// A file's settings, and one line for each thing in it that could not be used:
// "FILE:LINE: what was wrong". A file that does not parse gives the defaults.
struct ReadSettings {
  Settings settings;
  std::vector<std::string> errors;
};
ReadSettings parse_settings(std::string_view text, std::string_view file_name);

// The settings in the file's format; parse_settings reads them back the same.
std::string format_settings(const Settings& settings);

}  // namespace vx
