// The end of the game: the announcement, the report with its rating, the loser's fate.
#pragma once

#include <string>

#include "battle/game.h"

namespace vx {

// Entered when a hit lifted the scorer (turn) past rank 10.
Phase end_of_game(Game& g);
Phase show_report(Game& g);
// One of the ten fates (drawn with random_unit).
std::string loser_fate(Game& g);

}  // namespace vx
