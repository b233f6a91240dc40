// The loop of phases: the game's sequence, from its entry until it ends.
#pragma once

#include "core/game.h"

namespace vx {

// Runs the game from its entry until it ends.
void run_game(Game& g);

// Enters one phase and returns the next.
Phase enter(Game& g, Phase phase);

}  // namespace vx
