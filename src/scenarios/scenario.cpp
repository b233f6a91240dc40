#include "scenarios/scenario.h"

namespace vx {

// Placeholder until the scene framework lands: every scene lets the ships move down to 310.
void set_up_scenario(Game& g) {
  g.s.y_max = 310;
}

}  // namespace vx
