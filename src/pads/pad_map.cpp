#include "pads/pad_map.h"

#include "platform/keyboard.h"

namespace vx {
namespace {

Key key(char c) {
  return Key(1, c);
}

// The battle's own keys: steering, firing, the shield, the question, the sound.
std::optional<Key> key_loop_key(PadButton button, int sound_flag, const PadLayout& layout) {
  if (const std::optional<Action> action = layout[button_index(button)])
    return Key(action_key(*action));
  if (button == PadButton::start) return key(' ');
  if (button == PadButton::back) return key(sound_flag != 0 ? 's' : 'a');
  return std::nullopt;
}

bool gives(const PadLayout& layout, PadButton button, Action action) {
  return layout[button_index(button)] == action;
}

}  // namespace

bool repeats(PadButton button) {
  return button != PadButton::back && button != PadButton::start;
}

std::optional<Key> key_for_button(Reading reading, PadButton button, int sound_flag,
                                  const PadLayout& layout) {
  switch (reading) {
    case Reading::key_loop:
      return key_loop_key(button, sound_flag, layout);
    case Reading::title_screen:
      // Any key leaves the title.
      return key(' ');
    case Reading::score_hit:
    case Reading::lose_promotion:
    case Reading::end_of_game:
      // A held A from the shot must not pass the message: only Start is the space bar here.
      if (button == PadButton::start) return key(' ');
      if (button == PadButton::y) return key('r');
      return std::nullopt;
    case Reading::space_attack:
      // The alarm's space bar and the bomb's: Start, or the battle's fire button.
      if (button == PadButton::start || gives(layout, button, Action::fire)) return key(' ');
      return std::nullopt;
    case Reading::ask_restart:
      // Yes only by the button that asked, so a stray A never ends the game.
      if (button == PadButton::y) return key('S');
      if (button == PadButton::b) return key('N');
      return std::nullopt;
    case Reading::end_menu:
      if (button == PadButton::y) return key('r');
      if (button == PadButton::x) return key('h');
      return std::nullopt;
    case Reading::battle_start:
    case Reading::fire_shot:
      // These reads swallow a held Enter: a held fire button is swallowed the same way.
      if (gives(layout, button, Action::fire)) return key(kEnter);
      return std::nullopt;
    case Reading::raise_shield:
      if (gives(layout, button, Action::shield)) return key('e');
      return std::nullopt;
    case Reading::none:
    case Reading::register_left:
    case Reading::register_right:
    case Reading::turn_dispatch:
      return std::nullopt;
  }
  return std::nullopt;
}

bool pad_answers(int pad, int pads_attached, Seat seat) {
  if (pad < 0 || pad > 1) return false;
  if (pads_attached <= 1 || seat == Seat::creator) return true;
  return pad == (seat == Seat::left ? 0 : 1);
}

}  // namespace vx
