// The whole game in a test: TestGame::run plays it from the title through the loop of phases,
// and a rule's hand-over is followed as that loop follows it. A test file that includes this
// header is a whole-game test: the build links it with the shell (see tests/CMakeLists.txt).
#pragma once

#include "shell/run_game.h"
#include "support/game_fixture.h"

namespace vx::test {

// Enters the phases handed over to (a hit to the score, X or H to the history page), up to the
// next one a battle or the end menu enters by itself.
inline Phase through_hand_overs(Game& g, Phase next) {
  while (next == Phase::score_hit || next == Phase::history) next = enter(g, next);
  return next;
}

}  // namespace vx::test
