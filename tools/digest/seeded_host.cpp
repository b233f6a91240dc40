/*
 * Tops up the script inside the poll itself, before the base class reads it.
 */
#include "seeded_host.h"

namespace vx::soak {

SeededHost::SeededHost(double time_of_day, KeyChooser& chooser, std::uint64_t reads)
    : HeadlessHost(time_of_day), chooser_(chooser), reads_(reads) {
  set_max_polls(reads + 1'000'000);
}

void SeededHost::poll_keys(KeyQueue& keys) {
  if (script_used_up() && polls() < reads_) {
    chooser_.add_next(*this, *game_);
    // If the chooser added nothing, one empty read keeps the script going.
    if (script_used_up()) idle_reads(1);
  }
  HeadlessHost::poll_keys(keys);
}

double start_clock(SoakRandom& rng) {
  switch (rng.pick({16, 3, 1})) {
    case 0:
      return rng.unit() * 86400;
    case 1:
      // A draw of 0.5 gives 86397.5.
      return 86400 - rng.unit() * 5;
    default:
      return 0;
  }
}

}  // namespace vx::soak
