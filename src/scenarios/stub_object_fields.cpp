// Placeholder until these scenes' pictures land: the shared end of every set-up.
#include "scenarios/scenario.h"
#include "scenarios/scenery.h"

namespace vx {
namespace {
void plain_scene(Game& g) {
  set_ship_heights(g);
  show_scene_name(g);
  draw_lithium_crystals(g);
  set_scene_limits(g);
}
}  // namespace
void set_up_asteroides(Game& g) { plain_scene(g); }
void set_up_satelites(Game& g) { plain_scene(g); }
void set_up_congestionamento_espacial(Game& g) { plain_scene(g); }
void set_up_ovni(Game& g) { plain_scene(g); }
}  // namespace vx
