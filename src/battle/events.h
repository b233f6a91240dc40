// Shields, lithium crystals and lost promotions.
#pragma once

#include <string_view>

#include "core/game.h"

namespace vx {

// E in the key loop with escudo above 0; returns to the key loop.
void raise_shield(Game& g, Side side);
// The paid move that emptied the tank: one rank lost.
Phase out_of_fuel(Game& g, Side side);
// The burst of a lithium crystal at the point.
void crystal_burst(Game& g, float cx, float cy);
// A shot of the side met a lithium crystal at the point: burst, then a lost promotion.
Phase crystal_hit(Game& g, Side side, float x, float y);
// One rank lost, the reason on the message bar, the next battle on the space bar.
Phase lose_promotion(Game& g, Side side, int colour, std::string_view reason_utf8, bool falls);

}  // namespace vx
