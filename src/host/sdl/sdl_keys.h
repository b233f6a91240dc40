// The keys of SDL's events as the game reads them.
#pragma once

#include <SDL.h>

#include <optional>

#include "host/host.h"

namespace vx {

// What a key pressed gives before the host's own keys: the player's bindings. The host asks at
// each key-down (repeats included) and takes the answer for the whole key stroke, its text too.
class KeyTranslation {
 public:
  virtual ~KeyTranslation() = default;
  // nullopt: the key gives what it always gives; "": nothing; else the key given in its place.
  virtual std::optional<Key> translate(SDL_Keycode key, SDL_Scancode scancode) = 0;
};

// The key a key-down event gives when it makes no text of its own: Enter 13, Escape 27,
// Backspace 8, Tab 9, and the extended keys as a zero character and their scan-code character.
// Keys that type text come from text input instead, so nothing arrives twice.
std::optional<Key> key_for_keydown(SDL_Keycode key);

// Alt+Enter switches between full screen and a window; it is never also an Enter.
bool is_window_toggle(const SDL_KeyboardEvent& key);

// The keys of a piece of text input, one per character in code page 437.
void push_text_keys(const char* utf8, KeyQueue& keys);

}  // namespace vx
