#include "support/whole_game.h"

#include "replay/run.h"

namespace vx::test {

Ended TestGame::run() {
  return run_to_end(g);
}

}  // namespace vx::test
