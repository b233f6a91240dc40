// The program's entry: a clean start, the title screen and the players' registration.
#pragma once

#include "core/game.h"

namespace vx {

// Clears everything, builds the stars, runs the title and the registration; answers
// battle_start, or quit when the first name is a single space.
Phase program_start(Game& g);

// The title loop with its warp star field, until a key is pressed (the key is discarded).
void title_screen(Game& g);
// The credit lines, the two names and the careers' starting values; false when the first name
// asks to leave the program.
bool register_players(Game& g);

}  // namespace vx
