/*
 * Turns SDL's keyboard input into the game's key strings by two separate paths: key_for_keydown
 * serves keys that type no text, and push_text_keys serves the text SDL has already composed. No
 * state is kept between calls.
 */
#include "host/sdl/sdl_keys.h"

#include "host/cp437.h"

namespace vx {

namespace {

// The zero character marks the key as extended; for Up the second is 'H', 72, the PC keyboard's
// scan code.
Key extended(char scan_code) {
  return Key{'\0', scan_code};
}

}  // namespace

std::optional<Key> key_for_keydown(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key(1, '\r');
    case SDLK_ESCAPE:
      return Key(1, '\x1b');
    case SDLK_BACKSPACE:
      return Key(1, '\b');
    case SDLK_TAB:
      return Key(1, '\t');
    case SDLK_UP:
      return extended('H');
    case SDLK_DOWN:
      return extended('P');
    case SDLK_LEFT:
      return extended('K');
    case SDLK_RIGHT:
      return extended('M');
    case SDLK_INSERT:
      return extended('R');
    case SDLK_DELETE:
      return extended('S');
    case SDLK_HOME:
      return extended('G');
    case SDLK_END:
      return extended('O');
    case SDLK_PAGEUP:
      return extended('I');
    case SDLK_PAGEDOWN:
      return extended('Q');
    case SDLK_F1:
      return extended(';');
    case SDLK_F2:
      return extended('<');
    case SDLK_F3:
      return extended('=');
    case SDLK_F4:
      return extended('>');
    case SDLK_F5:
      return extended('?');
    case SDLK_F6:
      return extended('@');
    case SDLK_F7:
      return extended('A');
    case SDLK_F8:
      return extended('B');
    case SDLK_F9:
      return extended('C');
    case SDLK_F10:
      return extended('D');
    default:
      return std::nullopt;
  }
}

// Either Alt key counts. key_for_keydown ignores modifiers and would give an Enter here, so this
// test has to come first.
bool is_window_toggle(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  return (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0;
}

void push_text_keys(const char* utf8, KeyQueue& keys) {
  for (char c : utf8_to_cp437(utf8)) {
    // A zero character would read as the start of an extended key.
    if (c != '\0') keys.push(Key(1, c));
  }
}

}  // namespace vx
