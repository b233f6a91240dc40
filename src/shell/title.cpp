#include "battle/ships.h"
#include "core/star_field.h"
#include "core/text.h"
#include "shell/shell.h"

namespace vx {

void title_screen(Game& g) {
  ReadingKeys reading(g, Reading::title_screen);
  for (;;) {
    warp_step(g);
    print_at(g, 10, 20, 14, "V E L I X O R   N A S   E S T R E L A S", true);
    g.p.screen.fill_box(140, 160, 475, 164, 14);
    print_at(g, 12, 20, 5, "O R B I V A N T E L   x   V O R G A S H", true);
    g.p.screen.draw_box(10, 10, 630, 360, 14);
    draw_ship(g, Side::left);
    draw_ship(g, Side::right);
    print_at(g, 19, 17, 15, "ALFERES 1 : ", true);
    print_at(g, 19, 50, 9, "ALFERES 2 : ", true);
    // One step of the star field per display frame, however fast the machine draws.
    g.p.wait_frame();
    if (!g.p.poll_key().empty()) return;
  }
}

}  // namespace vx
