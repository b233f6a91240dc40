/*
 * Runs a side's turn, from the repainted screen to the phase that follows it. turn_start clears
 * the lower strip and both sights, reseeds the random numbers and hands over to turn_dispatch,
 * which finds the acting side in g.s.turn. A side's event_phase alternates between drawing an
 * event die and testing it, so a space attack can only come on a pass after the one that drew its
 * die. Otherwise key_loop feeds keys to act_on_key until one of them yields a phase.
 */
#include <algorithm>
#include <optional>

#include "battle/battle.h"
#include "battle/events.h"
#include "battle/panel.h"
#include "battle/restart.h"
#include "battle/ships.h"
#include "battle/shot.h"
#include "battle/space_attack.h"
#include "core/reseed.h"
#include "core/text.h"

namespace vx {
namespace {

// How far each ship may be steered, by side.
struct SteeringLimits {
  float x_min, x_max;
  float right_arrow_turn;  // the right arrow turns the ship clockwise: +1 or -1 on angulo
};
// Each ship keeps to its own stretch of x. The turn sign differs because the ships face each
// other: +1 on angulo for the left one, -1 for the right one.
constexpr SteeringLimits kLimits[] = {{52, 150, +1}, {500, 590, -1}};
constexpr float kYMin = 70;
constexpr float kAnguloLimit = 90;

void movement_tone(Game& g) {
  g.p.tone(1000, 0.3f * static_cast<float>(g.s.sound_flag));
}

void sight_idle_look(Game& g, Side side) {
  const Sight& c = sight_of(side);
  Screen& screen = g.p.screen;
  screen.draw_ellipse(c.cx, c.cy, 22, 7);
  // The fill needs the closed ring of colour 7 drawn just before it; the rings and cross in colour
  // 8 must come after, or the disc would cover them.
  screen.flood_fill(c.cx, c.cy, 7, 7);
  screen.draw_ellipse(c.cx, c.cy, 16, 8);
  screen.draw_ellipse(c.cx, c.cy, 8, 8);
  screen.draw_line(c.vx1, c.vy1, c.vx2, c.vy2, 8);
  screen.draw_line(c.hx1, c.hy1, c.hx2, c.hy2, 8);
}

// A step along x or y towards a limit: a clamped step costs nothing and sounds nothing.
std::optional<Phase> move_ship(Game& g, Side side, float ShipState::*field, float delta,
                               float limit) {
  ShipState& ship = g.s.ship(side);
  // Erasing works from the ship's current fields, so it has to come before they change.
  erase_ship(g, side);
  const float wanted = ship.*field + delta;
  ship.*field = delta > 0 ? std::min(wanted, limit) : std::max(wanted, limit);
  // A difference means the limit cut the step: at x = 150 with limit 150, wanted is 151 and x
  // stays 150. The step from 149 to 150 is not cut and is paid for.
  if (ship.*field != wanted) {
    draw_ship(g, side);
    draw_panel_half(g, side);
    return std::nullopt;
  }
  movement_tone(g);
  ship.comb -= 1;
  draw_fuel_gauge(g, side);
  // The ship is still erased at this point, so drawing it again is left to out_of_fuel.
  if (ship.comb == 0) return out_of_fuel(g, side);
  draw_ship(g, side);
  draw_panel_half(g, side);
  return std::nullopt;
}

}  // namespace

float right_arrow_turn(Side side) {
  return kLimits[side_index(side)].right_arrow_turn;
}

namespace {

// A rotation sounds even when it is held at the limit.
void rotate_ship(Game& g, Side side, float delta) {
  ShipState& ship = g.s.ship(side);
  erase_ship(g, side);
  const float wanted = ship.angulo + delta;
  // At angulo 90 a turn of +1 wants 91 and stays at 90. Unlike a move, a rotation uses no fuel.
  ship.angulo = delta > 0 ? std::min(wanted, kAnguloLimit) : std::max(wanted, -kAnguloLimit);
  movement_tone(g);
  draw_ship(g, side);
  draw_panel_half(g, side);
}
// One key of the acting side; a phase when the key ends the turn. Letters count in both cases,
// so an arrow steers as its lower-case letter does.
std::optional<Phase> act_on_key(Game& g, Side side, char key) {
  const SteeringLimits& lim = kLimits[side_index(side)];
  switch (key) {
    case '.':
      return move_ship(g, side, &ShipState::x, +1, lim.x_max);
    case ',':
      return move_ship(g, side, &ShipState::x, -1, lim.x_min);
    case 'h':
    case kUpArrow:
      return move_ship(g, side, &ShipState::y, -1, kYMin);
    case 'p':
    case kDownArrow:
      return move_ship(g, side, &ShipState::y, +1, g.s.y_max);
    case 'm':
    case kRightArrow:
      rotate_ship(g, side, lim.right_arrow_turn);
      return std::nullopt;
    case 'k':
    case kLeftArrow:
      rotate_ship(g, side, -lim.right_arrow_turn);
      return std::nullopt;
    case 'r':
    case 'R':  // Insert too
      return ask_restart(g);
    case kEscape:
      return quit_sequence(g);
    case kEnter:
      return fire_shot(g, side);
    case 'e':
    case 'E':
      // With no escudo left the key does nothing; either way the turn goes on.
      if (g.s.ship(side).escudo > 0) raise_shield(g, side);
      return std::nullopt;
    case 'x':
    case 'X':
      return Phase::history;
    case 's':
    case 'S':  // Delete too
      // Tone lengths are multiplied by this flag, so 0 makes them zero long while the calls stay
      // in place.
      g.s.sound_flag = 0;
      return std::nullopt;
    case 'a':
    case 'A':
      g.s.sound_flag = 1;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

Phase key_loop(Game& g, Side side) {
  ReadingKeys reading(g, Reading::key_loop);
  for (;;) {
    // Keys that return no phase, unknown ones included, keep the same side playing.
    if (std::optional<Phase> next = act_on_key(g, side, g.p.keyboard.poll_last())) return *next;
  }
}

namespace {

// The acting side, its event die, and its key loop or its space attack.
Phase turn_dispatch(Game& g) {
  for (;;) {
    {
      // The inner block ends this reading before key_loop or space_attack opens its own.
      ReadingKeys reading(g, Reading::turn_dispatch);
      if (g.p.keyboard.poll_last() == kEnter) return Phase::turn_start;
    }
    const std::optional<Side> acting = side_of(g.s.turn);
    // Nothing in this loop changes the turn, so while it names no side only Enter leads out.
    if (!acting) continue;
    const Side side = *acting;
    sight_idle_look(g, other_side(side));
    ShipState& ship = g.s.ship(side);
    if (ship.event_phase == EventPhase::draw_die) {
      ship.event_die = static_cast<int>(g.p.random.draw(5, 1));
      // The kind is drawn along with the die but matters only in an attack, where a jerky one
      // moves by random steps.
      ship.event_kind = static_cast<EventKind>(static_cast<int>(g.p.random.draw(2, 1)));
      ship.event_phase = EventPhase::test_die;
      draw_panel(g, side);
      return key_loop(g, side);
    }
    if (ship.event_phase == EventPhase::test_die) {
      draw_panel(g, side);
      // Set before the attack or key loop starts, since both return straight out; the side's next
      // pass then draws a new die.
      ship.event_phase = EventPhase::draw_die;
      if (ship.event_die == kAttackFace) return space_attack(g, side);
      return key_loop(g, side);
    }
  }
}

}  // namespace

void show_help_line(Game& g) {
  Screen& screen = g.p.screen;
  screen.fill_box(10, 0, 600, 17, 0);
  screen.move_text_cursor(1, 2);
  screen.set_text_colour(6);
  screen.print_text(" Ang(\x1b\x1a) Alt(\x19\x18", false);
  screen.print_text(cp437(") (<>)move (E)scudo (R)ecomeçar (ENTER)tiro (ESC)sair"), true);
  // Exclusive-or combines the image with what is already there, so the box must be cleared and the
  // text printed first.
  screen.put_image(10, 0, g.strip_image, PutMode::exclusive_or);
  screen.fill_box(10, 16, 635, 17, 7);
}

Phase turn_start(Game& g) {
  Screen& screen = g.p.screen;
  screen.fill_box(14, 350, 626, 369, 7);
  for (Side side : {Side::left, Side::right}) {
    const Sight& c = sight_of(side);
    screen.draw_ellipse(c.cx, c.cy, 22, 7);
    screen.flood_fill(c.cx, c.cy, 7, 7);
  }
  // Reseeding comes before the dispatch so that the event draws use the new seed.
  reseed_from_clock(g);
  return turn_dispatch(g);
}

}  // namespace vx
