// Placeholder until shields and lost promotions land.
#include "battle/battle.h"
#include "battle/events.h"
#include "battle/ships.h"

namespace vx {
void raise_shield(Game&, Side) {}
Phase out_of_fuel(Game& g, Side side) {
  draw_ship(g, side);
  return key_loop(g, side);
}
}  // namespace vx
