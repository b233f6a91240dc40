// The reads the game waits in, by name: which operation is reading keys, for the tools that stop
// a game mid-way, and whose read it is, for whoever answers the keyboard for a seat.
#pragma once

#include <optional>
#include <string_view>

#include "core/state.h"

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

// The seats at the game: the officer of each side, and the room's creator, who answers the reads
// the rules give to neither side. Who sits in a seat (the person at the keyboard, the computer
// officer) decides for itself which of the seat's reads it answers.
enum class Seat { left, right, creator };

inline constexpr std::optional<Side> side_of(Seat seat) {
  if (seat == Seat::creator) return std::nullopt;
  return seat == Seat::left ? Side::left : Side::right;
}

// Whose read it is. A name belongs to the side it names. Every read of a battle belongs to the
// side in turn: the key loop and what it leads to, and a space attack, are the acting side's;
// after a hit or a lost promotion the turn has passed before the space bar is waited for, so
// the side that begins the next battle presses it (a hit's first reads, which only drop the
// spaces still waiting, come before and are the scorer's); at the end of the game the turn
// still names the winner. The title, the end menu, and any read while no side has the turn,
// are the creator's.
Seat owner(Reading reading, const BattleState& s);

}  // namespace vx
