// The space attack that now and then replaces a side's turn.
#pragma once

#include "core/game.h"

namespace vx {

Phase space_attack(Game& g, Side side);

}  // namespace vx
