// The warp star field: the title's moving stars, which a scene may also set going.
#pragma once

#include "core/game.h"

namespace vx {

// One animation step over all the stars.
void warp_step(Game& g);

}  // namespace vx
