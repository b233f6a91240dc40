#include "core/reading.h"

namespace vx {

std::string_view name(Reading reading) {
  switch (reading) {
    case Reading::none:
      return "";
    case Reading::title_screen:
      return "title_screen";
    case Reading::register_left:
    case Reading::register_right:
      return "register_players";
    case Reading::battle_start:
      return "battle_start";
    case Reading::turn_dispatch:
      return "turn_dispatch";
    case Reading::key_loop:
      return "key_loop";
    case Reading::fire_shot:
      return "fire_shot";
    case Reading::raise_shield:
      return "raise_shield";
    case Reading::space_attack:
      return "space_attack";
    case Reading::score_hit:
      return "score_hit";
    case Reading::lose_promotion:
      return "lose_promotion";
    case Reading::end_of_game:
      return "end_of_game";
    case Reading::ask_restart:
      return "ask_restart";
    case Reading::end_menu:
      return "end_menu";
  }
  return "";
}

}  // namespace vx
