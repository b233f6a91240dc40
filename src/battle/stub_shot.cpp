// Placeholder until the shot flight lands: Enter leaves the turn as it is.
#include "battle/battle.h"
#include "battle/shot.h"

namespace vx {
Phase fire_shot(Game& g, Side side) {
  return key_loop(g, side);
}
}  // namespace vx
