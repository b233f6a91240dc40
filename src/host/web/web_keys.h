// The keys of the browser's keyboard events as the game reads them: the same keys as on the
// desktop, taken from the event's `key` value so that the players' keyboard layout is honoured.
#pragma once

#include <string_view>

#include "host/host.h"

namespace vx {

// What the page does with one key-down event.
struct KeyDownAction {
  bool toggle_fullscreen = false;  // Alt+Enter, as on the desktop; never also an Enter
  bool prevent_default = false;    // the game owns the key: no scrolling, no leaving the page
};

struct KeyDown {
  std::string_view key;  // the event's `key` value, UTF-8
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

// Puts the game's keys for one key-down event into `keys`: a printable character as its code
// page 437 byte (its unaccented letter where the code page has none), Enter 13, Escape 27,
// Backspace 8, Tab 9, the extended keys as a zero character and their scan-code character.
// Shortcuts held with Ctrl or the system key stay the browser's.
KeyDownAction take_key_down(const KeyDown& event, KeyQueue& keys);

}  // namespace vx
