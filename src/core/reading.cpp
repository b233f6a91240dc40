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

namespace {

Seat side_in_turn(const BattleState& s) {
  switch (s.turn) {
    case Turn::left:
      return Seat::left;
    case Turn::right:
      return Seat::right;
    case Turn::none:
      return Seat::creator;
  }
  return Seat::creator;
}

}  // namespace

Seat owner(Reading reading, const BattleState& s) {
  switch (reading) {
    case Reading::none:
    case Reading::title_screen:
    case Reading::end_menu:
      return Seat::creator;
    case Reading::register_left:
      return Seat::left;
    case Reading::register_right:
      return Seat::right;
    case Reading::battle_start:
    case Reading::turn_dispatch:
    case Reading::key_loop:
    case Reading::fire_shot:
    case Reading::raise_shield:
    case Reading::space_attack:
    case Reading::score_hit:
    case Reading::lose_promotion:
    case Reading::end_of_game:
    case Reading::ask_restart:
      return side_in_turn(s);
  }
  return Seat::creator;
}

}  // namespace vx
