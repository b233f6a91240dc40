// The status panel under the arena, the message bar and the attacker ship.
#pragma once

#include <string_view>

#include "core/game.h"

namespace vx {

// The whole panel as it looks during the side's turn: the other half dimmed, this half live.
void draw_panel(Game& g, Side side);
// The start clock and the side's half in live colours.
void draw_panel_half(Game& g, Side side);
void draw_fuel_gauge(Game& g, Side side);
// The message bar of text row 23: a band of the colour with the text on black cells.
void show_message(Game& g, int colour, int column, std::string_view utf8);
// The side's attacker ship in effect_colour with its pen at (x, y); captures attacker_image.
void draw_attacker(Game& g, Side side, float x, float y);

// The crosshair sight of a side: its centre and its cross.
struct Sight {
  float cx, cy;
  float vx1, vy1, vx2, vy2;
  float hx1, hy1, hx2, hy2;
};
const Sight& sight_of(Side side);

}  // namespace vx
