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
void set_up_teia_meravina(Game& g) { plain_scene(g); }
void set_up_nave_a_deriva(Game& g) { plain_scene(g); }
void set_up_missao_terra(Game& g) { plain_scene(g); }
}  // namespace vx
