// Following a rule's hand-over (a hit to the score, X or H to the history page) as the game's
// loop of phases does, for tests that start an operation by itself.
#pragma once

#include "shell/run_game.h"

namespace vx::test {

// Enters the phases handed over to, up to the next one a battle or the end menu enters by itself.
inline Phase through_hand_overs(Game& g, Phase next) {
  while (next == Phase::score_hit || next == Phase::history) next = enter(g, next);
  return next;
}

}  // namespace vx::test
