// The reads the game waits in, by name: which operation is reading keys, for the tools that stop
// a game mid-way and for whoever answers the keyboard.
#pragma once

#include <string_view>

namespace vx {

enum class Reading {
  none,  // no operation is reading keys
  title_screen,
  register_left,   // the first name, the left ship's officer's
  register_right,  // the second name, the right ship's officer's
  battle_start,
  turn_dispatch,
  key_loop,
  fire_shot,
  raise_shield,
  space_attack,
  score_hit,
  lose_promotion,
  end_of_game,
  ask_restart,
  end_menu,
};

// The operation's name as the state output shows it: "" for none, and "register_players" for
// both names of the registration.
std::string_view name(Reading reading);

}  // namespace vx
