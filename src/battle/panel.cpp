/*
 * Draws the two halves of the status panel, the message bar and the attacker ship from the battle
 * state. One layout table holds the places and colours of each side, so the same functions serve
 * both halves. A half is drawn either live, in the ship's colours with its sight and full gauge,
 * or dimmed in grey, and draw_panel pairs one of each. Text is printed in whatever colour was set
 * last, so the order of colour changes and prints matters throughout.
 */
#include "battle/panel.h"

#include <cmath>
#include <string>

#include "core/text.h"
#include "platform/number_format.h"

namespace vx {
namespace {

struct Box {
  float x1, y1, x2, y2;
};
struct Cell {
  int row, column;
};

// Where everything of a half stands, and in which colours, by side.
struct PanelLayout {
  Cell rank, angle_label, angle, last_shot, shields, shots, first_hits, fuel;
  const char* name_padding;
  float squares_x;  // the pen of square i stands at (8i + squares_x, 378)
  const char* lit_square;
  Box outer_live, inner_live, outer_dimmed, inner_dimmed;
  Box divider;
  Sight sight;
  float icon_x, icon_y;
  int icon_colour[2];  // by event_kind: steady, jerky
  Box gauge, gauge_inside;
  float bar_x1, bar_x2;
  Box fuel_mark;
  int bar_colour, fuel_text_colour;
};

// Indexed by side_index, so the left half has to stay first. The halves are not exact mirrors:
// their boxes and paddings differ by a pixel or a space, and one cannot be worked out from the
// other.
constexpr PanelLayout kLayout[] = {
    // Side 1, the left half.
    {
        .rank = {25, 3},
        .angle_label = {26, 3},
        .angle = {26, 11},
        .last_shot = {27, 3},
        .shields = {28, 3},
        .shots = {26, 25},
        .first_hits = {27, 26},
        .fuel = {28, 26},
        .name_padding = "   ",
        .squares_x = 11,
        .lit_square = "c15 ta0 d3 r3 u3 l3 bf1 p15,15",
        .outer_live = {8, 374, 308, 450},
        .inner_live = {9, 375, 307, 449},
        .outer_dimmed = {8, 374, 308, 450},
        .inner_dimmed = {9, 375, 307, 449},
        .divider = {280, 375, 280, 448},
        .sight = {160, 422, 160, 404, 160, 441, 141, 422, 178, 422},
        .icon_x = 147,
        .icon_y = 414,
        .icon_colour = {3, 4},
        .gauge = {287, 380, 300, 444},
        .gauge_inside = {288, 381, 299, 443},
        .bar_x1 = 288,
        .bar_x2 = 299,
        .fuel_mark = {285, 412, 302, 412},
        .bar_colour = 11,
        .fuel_text_colour = 3,
    },
    // Side 2, the right half.
    {
        .rank = {25, 42},
        .angle_label = {26, 42},
        .angle = {26, 50},
        .last_shot = {27, 42},
        .shields = {28, 42},
        .shots = {26, 65},
        .first_hits = {27, 66},
        .fuel = {28, 66},
        .name_padding = "    ",
        .squares_x = 322,
        .lit_square = "c9 ta0 d3 r3 u3 l3 bf1 p9,9",
        .outer_live = {320, 375, 632, 450},
        .inner_live = {321, 374, 631, 449},
        .outer_dimmed = {320, 374, 632, 450},
        .inner_dimmed = {321, 375, 631, 449},
        .divider = {604, 375, 604, 448},
        .sight = {472, 422, 472, 404, 472, 441, 454, 422, 490, 422},
        .icon_x = 458,
        .icon_y = 414,
        .icon_colour = {9, 4},
        .gauge = {611, 380, 624, 444},
        .gauge_inside = {612, 381, 623, 443},
        .bar_x1 = 612,
        .bar_x2 = 623,
        .fuel_mark = {609, 412, 626, 412},
        .bar_colour = 10,
        .fuel_text_colour = 9,
    },
};

// Draws a square outline three pixels to a side, then moves the pen one pixel diagonally inside
// without drawing and fills up to the same colour. The lit squares follow the same path, so they
// cover these exactly.
constexpr char kDimSquare[] = "c8 ta0 d3 r3 u3 l3 bf1 p8,8";

const PanelLayout& layout(Side side) {
  return kLayout[side_index(side)];
}

void print_cell(Game& g, Cell cell, const std::string& utf8) {
  g.p.screen.move_text_cursor(cell.row, cell.column);
  g.p.screen.print_text(cp437(utf8), false);
}

// Rank titles and names are already code page 437.
void print_rank_and_name(Game& g, Cell cell, const ShipState& ship, std::string_view padding) {
  g.p.screen.move_text_cursor(cell.row, cell.column);
  g.p.screen.print_text(ship.rank_text + ship.name + std::string(padding), false);
}

// The labels and numbers that both halves show in dark grey.
void print_grey_counts(Game& g, Side side) {
  const PanelLayout& l = layout(side);
  const ShipState& ship = g.s.ship(side);
  // The colour stays set after this function returns, and draw_dimmed_half counts on it for the
  // rest of its text.
  g.p.screen.set_text_colour(8);
  print_cell(g, l.angle_label, "Angulo =");
  print_cell(g, l.last_shot, "[" + number_text(ship.last_shot_angle) + "]   ");
  print_cell(g, l.shields, "escudo =" + number_text(static_cast<float>(ship.escudo)));
  print_cell(g, l.shots, "tiros=" + number_text(static_cast<float>(ship.tiros)));
  print_cell(g, l.first_hits, "de1a=" + number_text(static_cast<float>(ship.de1a)));
}

std::string fuel_text(const ShipState& ship) {
  return "comb=" + number_text(static_cast<float>(ship.comb));
}

// The sign is dropped here; the live half shows it by colour instead, red for an angulo above 0.
// The space at the end wipes a digit left by a longer number.
std::string angle_text(const ShipState& ship) {
  return number_text(std::fabs(ship.angulo)) + " ";
}

void draw_rank_squares(Game& g, Side side, int lit) {
  const PanelLayout& l = layout(side);
  // All eleven squares are dimmed first, so those of a lost rank go out. On the left, square 1
  // starts at x 19 and square 11 at x 99.
  for (int i = 1; i <= 11; ++i) {
    g.p.screen.plot(8.0f * i + l.squares_x, 378);
    g.p.run_drawing_string(kDimSquare);
  }
  // Lights the first squares up to the rank; a dimmed half passes 0 and skips this loop.
  for (int i = 1; i <= lit; ++i) {
    g.p.screen.plot(8.0f * i + l.squares_x, 378);
    g.p.run_drawing_string(l.lit_square);
  }
}

void draw_box(Game& g, const Box& b, int colour) {
  g.p.screen.draw_box(b.x1, b.y1, b.x2, b.y2, colour);
}
void draw_line(Game& g, const Box& b, int colour) {
  g.p.screen.draw_line(b.x1, b.y1, b.x2, b.y2, colour);
}

// The bar stands on y 443 and grows upward. With the scale of 62/150 set at the start of a battle,
// a comb of 150 reaches 381 and one of 75 reaches 412, the height of the fuel mark.
float fuel_bar_top(const Game& g, Side side) {
  return 443 - static_cast<float>(g.s.ship(side).comb) * g.s.fuel_gauge_scale;
}

void draw_dimmed_half(Game& g, Side side) {
  const PanelLayout& l = layout(side);
  const ShipState& ship = g.s.ship(side);
  // This has to come first: it sets the grey in which the fuel, rank, name and angle below are
  // printed.
  print_grey_counts(g, side);
  print_cell(g, l.fuel, fuel_text(ship));
  draw_rank_squares(g, side, 0);
  print_rank_and_name(g, l.rank, ship, "");
  print_cell(g, l.angle, angle_text(ship));
  draw_box(g, l.outer_dimmed, 8);
  draw_box(g, l.inner_dimmed, 8);
  draw_line(g, l.divider, 8);
  g.p.screen.fill_box(l.bar_x1, 443, l.bar_x2, fuel_bar_top(g, side), 8);
  draw_line(g, l.fuel_mark, 8);
}

}  // namespace

const Sight& sight_of(Side side) {
  return layout(side).sight;
}

void draw_fuel_gauge(Game& g, Side side) {
  const PanelLayout& l = layout(side);
  Screen& screen = g.p.screen;
  draw_box(g, l.gauge, 8);
  // The inside is cleared to colour 7 before the bar goes in, as a bar that has shrunk would
  // otherwise leave its old top standing.
  screen.fill_box(l.gauge_inside.x1, l.gauge_inside.y1, l.gauge_inside.x2, l.gauge_inside.y2, 7);
  screen.fill_box(l.bar_x1, 443, l.bar_x2, fuel_bar_top(g, side), l.bar_colour);
  draw_line(g, l.fuel_mark, 8);
}

void draw_panel_half(Game& g, Side side) {
  const PanelLayout& l = layout(side);
  const ShipState& ship = g.s.ship(side);
  Screen& screen = g.p.screen;
  print_at(g, 1, 71, 8, " " + g.s.start_clock + " ", true);
  print_grey_counts(g, side);
  // Fuel of 10 or less is printed in red. Each colour set here holds only until the next one, so
  // every print must stay behind its own.
  screen.set_text_colour(ship.comb < 11 ? 4 : l.fuel_text_colour);
  print_cell(g, l.fuel, fuel_text(ship));
  screen.set_text_colour(ship.colour);
  print_rank_and_name(g, l.rank, ship, l.name_padding);
  draw_rank_squares(g, side, ship.posto);
  screen.set_text_colour(ship.angulo > 0 ? 4 : ship.colour);
  print_cell(g, l.angle, angle_text(ship));
  draw_box(g, l.outer_live, ship.colour);
  draw_box(g, l.inner_live, ship.colour);
  // The attacker icon shows only while the ship's event is in its test_die phase and the die shows
  // the attack face. Its colour goes through effect_colour, shared state that draw_attacker reads
  // and that keeps this value afterwards.
  if (ship.event_phase == EventPhase::test_die && ship.event_die == kAttackFace) {
    g.s.effect_colour = l.icon_colour[ship.event_kind == EventKind::jerky ? 1 : 0];
    draw_attacker(g, side, l.icon_x, l.icon_y);
  }
  const Sight& c = l.sight;
  screen.draw_ellipse(c.cx, c.cy, 16, 8);
  screen.draw_ellipse(c.cx, c.cy, 8, 8);
  screen.draw_line(c.vx1, c.vy1, c.vx2, c.vy2, 8);
  screen.draw_line(c.hx1, c.hy1, c.hx2, c.hy2, 8);
  draw_line(g, l.divider, ship.colour);
  draw_fuel_gauge(g, side);
}

void draw_panel(Game& g, Side side) {
  // The other half is dimmed first, and draw_panel_half then sets its own colours, so the grey
  // does not carry over into the live half.
  draw_dimmed_half(g, other_side(side));
  draw_panel_half(g, side);
}

void show_message(Game& g, int colour, int column, std::string_view utf8) {
  // The band is painted over its full width each time, so a shorter message leaves nothing of a
  // longer one before it.
  g.p.screen.fill_box(14, 351, 626, 368, colour);
  print_at(g, 23, column, colour, utf8, true);
}

namespace {

struct AttackerShape {
  float pen_dy;
  const char* outline;
  const char* fill_move;
  Box capture;
};
constexpr AttackerShape kAttackers[] = {
    {0,
     "ta0 r15 d3 l5 d7 r2 e3 u2 r12 d2 l8 g3 r5 d4 l17 h2 u2 r5 u7 l5",
     "h2 u1 bd1 br5 p",
     {10, 25, 39, 39}},
    {6,
     "ta0 r8 u1 r2 d1 r2 u3 r2 d3 r8 u3 h2 r6 d8 l7 f3 r4 d3 l10 u3 r3 h3 l10 h1 l4 h1",
     "br9 p",
     {600, 25, 627, 40}},
};

}  // namespace

void draw_attacker(Game& g, Side side, float x, float y) {
  const AttackerShape& a = kAttackers[side_index(side)];
  // The one colour serves as stroke, fill and fill border. With effect_colour 4 the left ship's
  // second string ends in "p4,4".
  const std::string q = format_number(static_cast<float>(g.s.effect_colour));
  g.p.screen.plot(x, y + a.pen_dy);
  g.p.run_drawing_string("c" + q + a.outline);
  // This starts from where the outline left the pen and moves it inside the hull, so it must run
  // straight after the outline. A change to an outline's end point needs a new fill_move too.
  g.p.run_drawing_string(a.fill_move + q + "," + q);
  // The rectangle saved is fixed for each side and does not follow x and y. Each call replaces the
  // side's earlier image.
  g.attacker_image[side_index(side)] =
      g.p.screen.save_rect(a.capture.x1, a.capture.y1, a.capture.x2, a.capture.y2);
}

}  // namespace vx
