/*
 * Asks for the two names on the screen as it stands, left side first, then wipes it, keeps a
 * picture of the empty strip at the top and gives both ships their opening values. Leaving at the
 * first name returns before any name or ship value is set.
 */
#include "core/rank_titles.h"
#include "core/text.h"
#include "shell/shell.h"

namespace vx {
namespace {

constexpr std::size_t kNameLength = 10;
constexpr char kCreditLine[] = "Um duelo de naves para dois oficiais";
constexpr char kDedicationLine[] = "Para quem olha as estrelas";

// Where each side's name is typed, by side, and the reading that types it.
struct NameEntry {
  Reading reading;
  int column;
  int colour;
};
constexpr NameEntry kNameEntries[] = {{Reading::register_left, 29, 15},
                                      {Reading::register_right, 62, 9}};

std::string read_name(Game& g, Side side) {
  const NameEntry& entry = kNameEntries[side_index(side)];
  ReadingKeys reading(g, entry.reading);
  g.p.screen.move_text_cursor(19, entry.column);
  g.p.screen.set_text_colour(entry.colour);
  return g.p.keyboard.read_line(g.p.screen, kNameLength);
}

void set_registration_values(Game& g) {
  for (ShipState& ship : g.s.ships) {
    ship.last_shot_angle = 0;
    ship.tiros = 0;
    ship.tiros_total = 0;
    ship.de1a = 0;
    ship.posto = 1;
    ship.rank_text = rank_title(1);
    ship.escudo = 3;
    ship.event_phase = EventPhase::draw_die;
    ship.event_die = 0;
  }
  g.s.background_colour = 0;
  g.s.start_clock = g.p.clock.clock_text();
  g.s.turn = Turn::left;
}

}  // namespace

bool register_players(Game& g) {
  print_at(g, 23, 19, 8, kCreditLine, true);
  print_at(g, 24, 21, 8, kDedicationLine, true);
  std::string first = read_name(g, Side::left);
  // Exactly one space leaves, and it is tested before the right side is asked; an empty name goes
  // on.
  if (first == " ") return false;
  std::string second = read_name(g, Side::right);
  // The min keeps resize from padding a shorter name with null characters: 4 stay 4, 12 would
  // become 10.
  first.resize(std::min(first.size(), kNameLength));
  second.resize(std::min(second.size(), kNameLength));
  g.s.ship(Side::left).name = first;
  g.s.ship(Side::right).name = second;
  Screen& screen = g.p.screen;
  screen.clear_screen();
  screen.fill_box(10, 0, 600, 15, 1);
  // Saved right after the fill, so the picture holds plain colour 1 with nothing drawn over it.
  g.strip_image = screen.save_rect(10, 0, 600, 15);
  set_registration_values(g);
  return true;
}

}  // namespace vx
