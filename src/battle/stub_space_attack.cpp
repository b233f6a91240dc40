// Placeholder until the space attack lands: the side simply plays its turn.
#include "battle/battle.h"
#include "battle/space_attack.h"

namespace vx {
Phase space_attack(Game& g, Side side) {
  return key_loop(g, side);
}
}  // namespace vx
