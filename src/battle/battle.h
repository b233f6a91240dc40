// A battle: its set-up, the arena, and the turns fought in it.
#pragma once

#include "core/game.h"

namespace vx {

// Resets both ships, draws the arena, the scenario and the ships; answers turn_start.
Phase battle_start(Game& g);
// The start of a side's turn: the message bar and sights cleared, then the acting side's turn.
Phase turn_start(Game& g);
// The acting side's keys until its turn ends or the game moves elsewhere.
Phase key_loop(Game& g, Side side);
// What the right arrow does to a side's angulo: +1 or -1 (the left arrow does the opposite).
float right_arrow_turn(Side side);
// Text row 1: the keys of a battle on a blue bar.
void show_help_line(Game& g);
// The arena of a battle: the grey frame with its rounded inner corners.
void draw_arena(Game& g);

}  // namespace vx
