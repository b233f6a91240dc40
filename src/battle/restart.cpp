/*
 * Handles the questions and waits that can end a battle. Both loops poll the keyboard until a key
 * decides; an empty answer means carry on, and a phase is passed up for the caller to return.
 * Escape leads to quit_sequence from either loop.
 */
#include "battle/restart.h"

#include "battle/ships.h"
#include "core/text.h"

namespace vx {

std::optional<Phase> ask_restart(Game& g) {
  ReadingKeys reading(g, Reading::ask_restart);
  Screen& screen = g.p.screen;
  // Saved before the box is painted, as No puts these pixels back. The corner given to put_image
  // must stay the one saved here.
  g.restart_backing = screen.save_rect(240, 197, 390, 250);
  screen.fill_box(240, 197, 390, 250, 1);
  screen.draw_box(240, 197, 390, 250, 7);
  print_at(g, 14, 33, 7, "  RECOMEÇAR ?  ", true);
  print_at(g, 15, 33, 7, " (S)im   (N)ao ", true);
  for (;;) {
    switch (g.p.keyboard.poll_last()) {
      case kEscape:
        return quit_sequence(g);
      case 'S':
      case 's':
        return Phase::program_start;
      case 'N':
      case 'n':
        screen.put_image(240, 197, g.restart_backing, PutMode::copy);
        return std::nullopt;
      default:
        break;
    }
  }
}

std::optional<Phase> wait_for_space_bar(Game& g, Reading reading) {
  ReadingKeys reading_keys(g, reading);
  for (;;) {
    switch (g.p.keyboard.poll_last()) {
      case kEscape:
        return quit_sequence(g);
      case 'r':
      case 'R':
        if (std::optional<Phase> next = ask_restart(g)) return next;
        break;
      case ' ':
        return std::nullopt;
      default:
        break;
    }
  }
}

Phase quit_sequence(Game& g) {
  for (int i = 1; i <= 10; ++i)
    g.p.tone(static_cast<float>(i * 120), static_cast<float>(g.s.sound_flag));
  for (int step = 0; step < 170; ++step) {
    // Each ship is erased at its old place before x changes, since erasing repaints the hull at
    // the current position. From the starting places, 170 steps take the left ship from 50 to -120
    // and the right one from 580 to 750.
    erase_ship(g, Side::left);
    g.s.ship(Side::left).x -= 1;
    draw_ship(g, Side::left);
    erase_ship(g, Side::right);
    g.s.ship(Side::right).x += 1;
    draw_ship(g, Side::right);
    // One step per display frame, so the ships are seen flying apart on any machine.
    g.p.wait_frame();
  }
  return Phase::quit;
}

}  // namespace vx
