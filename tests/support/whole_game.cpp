/*
 * Plays the fixture's game g to its end through run_to_end.
 */
#include "support/whole_game.h"

#include "script/run.h"

namespace vx::test {

Ended TestGame::run() {
  return run_to_end(g);
}

}  // namespace vx::test
