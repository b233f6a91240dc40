// Restarting the random generator from the time of day, as the game does before each draw that
// must differ from run to run.
#pragma once

#include "core/game.h"

namespace vx {

// The generator restarts from the clock's seconds since midnight (whole ticks) alone.
void reseed_from_clock(Game& g);

}  // namespace vx
