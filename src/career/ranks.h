// Hits, promotions and the eleven ranks.
#pragma once

#include <string>

#include "core/game.h"

namespace vx {

// "[1] ALFERES " … "[11] ALM. DE ARMADA " (code page 437); every n above 10 gives the last.
std::string rank_title(int posto);
// What follows every hit, with turn naming the scorer: promotion, message, next battle or the
// end of the game.
Phase score_hit(Game& g);

}  // namespace vx
