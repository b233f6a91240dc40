// Placeholder until the shared scenery lands.
#include "scenarios/scenery.h"

namespace vx {
void draw_twinkle_stars(Game&, int, int) {}
void draw_star_dust(Game&, int) {}
void draw_moons(Game&, int, int) {}
void draw_ringed_planets(Game&, int, int) {}
void draw_lithium_crystals(Game&) {}
void set_ship_heights(Game&) {}
void show_scene_name(Game&) {}
void set_scene_limits(Game& g) { g.s.y_max = 310; }
}  // namespace vx
