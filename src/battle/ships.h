// The two ships, drawn and erased by drawing strings built from their hull paths.
#pragma once

#include <string>

#include "core/game.h"

namespace vx {

void draw_ship(Game& g, Side side);
void erase_ship(Game& g, Side side);

// The drawing scale of a side: ship_scale for the left ship, ship_scale × 1.1 (in single
// precision) for the right one.
float side_scale(const BattleState& s, Side side);
// A hull length: floor(scale × k) formed exactly, as drawing-string text (" 3").
std::string hull_length(float scale, int k);

}  // namespace vx
