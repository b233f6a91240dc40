#include "scenarios/scenario.h"

namespace vx {

// The scenes' own pictures come later; every scene lets the ships move down to 310 meanwhile.
void set_up_scenario(Game& g) {
  g.s.y_max = 310;
}

}  // namespace vx
