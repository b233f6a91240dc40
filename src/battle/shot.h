// A shot's flight across the arena, and the explosion and fall of a hit ship.
#pragma once

#include "core/game.h"

namespace vx {

// Fires the side's gun; the shot ends the turn (turn_start), a hit (score_hit) or a crystal.
Phase fire_shot(Game& g, Side side);
// The explosion where a shot or a bomb meets the other ship.
void hit_explosion(Game& g, float hx, float hy, int colour);
// The hit ship spins down to the bottom of the arena.
void ship_falls(Game& g, Side side);

// Colour classes of the pixel ahead of a shot or a bomb.
bool is_stop_colour(int colour);
inline constexpr int kCrystalColour = 12;
// The colour of the ship a side's shot can hit.
int enemy_colour(Side shooter);

}  // namespace vx
