// The scenes a battle is fought in.
#pragma once

#include "battle/game.h"

namespace vx {

// Builds the scene of g.s.scenario: its scenery, its name, the ships' heights, y_max and
// impact_radius.
void set_up_scenario(Game& g);

}  // namespace vx
