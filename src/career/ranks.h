// Hits, promotions and the eleven ranks.
#pragma once

#include "core/game.h"

namespace vx {

// What follows every hit, with turn naming the scorer: promotion, message, next battle or the
// end of the game.
Phase score_hit(Game& g);

}  // namespace vx
