#include "core/reseed.h"

namespace vx {

void reseed_from_clock(Game& g) {
  g.p.random.reseed(g.p.clock.seconds_since_midnight());
}

}  // namespace vx
