/*
 * Drives the game as a state machine: a phase's function runs to its end and returns the phase to
 * enter next, until one returns quit.
 */
#include "shell/run_game.h"
#include "battle/battle.h"
#include "career/end_menu.h"
#include "career/ranks.h"
#include "shell/shell.h"

namespace vx {

Phase enter(Game& g, Phase phase) {
  switch (phase) {
    case Phase::program_start:
      return program_start(g);
    case Phase::battle_start:
      return battle_start(g);
    case Phase::turn_start:
      return turn_start(g);
    case Phase::score_hit:
      return score_hit(g);
    case Phase::history:
      return show_history(g);
    case Phase::end_menu:
      return end_menu(g);
    case Phase::quit:
      break;
  }
  return Phase::quit;
}

void run_game(Game& g) {
  for (Phase phase = Phase::program_start; phase != Phase::quit;) {
    // The observer hears of a phase before it runs; quit ends the loop first, so it is not
    // announced.
    if (g.phase_observer != nullptr) g.phase_observer->entering(g, phase);
    phase = enter(g, phase);
  }
}

}  // namespace vx
