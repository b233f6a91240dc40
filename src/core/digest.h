// One number for where a game stands: the state record, the generator and the picture. Two
// machines that play the same reads agree on it; one bit of difference anywhere changes it.
#pragma once

#include <cstdint>

#include "core/game.h"

namespace vx {

std::uint64_t game_digest(const Game& g);

}  // namespace vx
