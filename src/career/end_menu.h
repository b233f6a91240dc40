// The end menu and the history page.
#pragma once

#include "core/game.h"

namespace vx {

// R: a new game; H: the history page; Esc: the program ends.
Phase end_menu(Game& g);
// The page about how the game came to be, then the end menu.
Phase show_history(Game& g);

}  // namespace vx
