// The scenery that most scenes share, and the pieces every scene's set-up ends with.
#pragma once

#include "core/game.h"

namespace vx {

void draw_twinkle_stars(Game& g, int count, int colour);
void draw_star_dust(Game& g, int colour);
void draw_moons(Game& g, int count, int colour);
void draw_ringed_planets(Game& g, int count, int colour);
void draw_lithium_crystals(Game& g);

// The starting y of Side 1, then of Side 2, drawn by the scene's formula.
void set_ship_heights(Game& g);
// The scene's name on text row 21 in light grey.
void show_scene_name(Game& g);
// impact_radius and y_max of the scene.
void set_scene_limits(Game& g);

}  // namespace vx
