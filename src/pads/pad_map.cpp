#include "pads/pad_map.h"

#include "platform/keyboard.h"

namespace vx {
namespace {

Key key(char c) {
  return Key(1, c);
}

Key extended(char scan) {
  return Key{'\0', scan};
}

// The battle's own keys: steering, firing, the shield, the question, the sound.
std::optional<Key> key_loop_key(PadButton button, int sound_flag) {
  switch (button) {
    case PadButton::up:
      return extended(kUpArrow);
    case PadButton::down:
      return extended(kDownArrow);
    case PadButton::left:
      return extended(kLeftArrow);
    case PadButton::right:
      return extended(kRightArrow);
    case PadButton::left_shoulder:
      return key(',');
    case PadButton::right_shoulder:
      return key('.');
    case PadButton::a:
      return key(kEnter);
    case PadButton::x:
      return key('e');
    case PadButton::y:
      return key('r');
    case PadButton::start:
      return key(' ');
    case PadButton::back:
      return key(sound_flag != 0 ? 's' : 'a');
    case PadButton::b:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

bool repeats(PadButton button) {
  return button != PadButton::back && button != PadButton::start;
}

std::optional<Key> key_for_button(Reading reading, PadButton button, int sound_flag) {
  switch (reading) {
    case Reading::key_loop:
      return key_loop_key(button, sound_flag);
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
      // The alarm's space bar and the bomb's: Start, or A as the battle's fire.
      if (button == PadButton::start || button == PadButton::a) return key(' ');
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
      // These reads swallow a held Enter: a held A is swallowed the same way.
      if (button == PadButton::a) return key(kEnter);
      return std::nullopt;
    case Reading::raise_shield:
      if (button == PadButton::x) return key('e');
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
