// Placeholder until the end menu and the history page land.
#include "battle/battle.h"
#include "career/end_menu.h"

namespace vx {
Phase end_menu(Game&) {
  return Phase::quit;
}
Phase show_history(Game& g) {
  return key_loop(g, static_cast<Side>(g.s.turn));
}
}  // namespace vx
