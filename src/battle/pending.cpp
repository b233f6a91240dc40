#include "battle/battle.h"
#include "battle/ships.h"

namespace vx {

// Shots, shields, the history page and space attacks come with the next pieces of the game;
// until then their keys leave the turn as it is.
std::optional<Phase> fire_shot(Game&, Side) {
  return std::nullopt;
}
void raise_shield(Game&, Side) {}
std::optional<Phase> show_history(Game&) {
  return std::nullopt;
}
Phase space_attack(Game& g, Side side) {
  return key_loop(g, side);
}

// Without the lost promotion the ship simply comes back and the turn goes on.
std::optional<Phase> out_of_fuel(Game& g, Side side) {
  draw_ship(g, side);
  return std::nullopt;
}

}  // namespace vx
