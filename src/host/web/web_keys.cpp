#include "host/web/web_keys.h"

#include <array>

#include "host/cp437.h"

namespace vx {

namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

Key extended(char scan_code) {
  return Key{'\0', scan_code};
}

// The keys that type no character, by their `key` names.
const std::array<NamedKey, 24>& named_keys() {
  static const std::array<NamedKey, 24> table = {{
      {"Enter", Key(1, '\r')},      {"Escape", Key(1, '\x1b')},    {"Backspace", Key(1, '\b')},
      {"Tab", Key(1, '\t')},        {"ArrowUp", extended('H')},    {"ArrowDown", extended('P')},
      {"ArrowLeft", extended('K')}, {"ArrowRight", extended('M')}, {"Insert", extended('R')},
      {"Delete", extended('S')},    {"Home", extended('G')},       {"End", extended('O')},
      {"PageUp", extended('I')},    {"PageDown", extended('Q')},   {"F1", extended(';')},
      {"F2", extended('<')},        {"F3", extended('=')},         {"F4", extended('>')},
      {"F5", extended('?')},        {"F6", extended('@')},         {"F7", extended('A')},
      {"F8", extended('B')},        {"F9", extended('C')},         {"F10", extended('D')},
  }};
  return table;
}

// A `key` value that types text is exactly one character; names such as "Shift" or "Dead"
// are longer.
bool is_one_character(std::string_view utf8) {
  if (utf8.empty()) return false;
  const auto lead = static_cast<unsigned char>(utf8[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return utf8.size() == length;
}

}  // namespace

KeyDownAction take_key_down(const KeyDown& event, KeyQueue& keys) {
  KeyDownAction action;
  // Ctrl+Alt is how some systems report AltGr, which types characters.
  const bool shortcut = event.meta || (event.ctrl && !event.alt);
  if (shortcut) return action;

  if (event.key == "Enter" && event.alt) {
    action.toggle_fullscreen = true;
    action.prevent_default = true;
    return action;
  }
  for (const NamedKey& named : named_keys()) {
    if (event.key == named.name) {
      keys.push(named.key);
      action.prevent_default = true;
      return action;
    }
  }
  if (is_one_character(event.key)) {
    for (char c : utf8_to_cp437(event.key)) {
      if (c != '\0') keys.push(Key(1, c));
    }
    action.prevent_default = true;
  }
  return action;
}

}  // namespace vx
