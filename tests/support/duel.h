// A battle brought to a side's key loop over an emptied arena, with both ships placed where a
// test wants them, so that shots meet only what the test draws.
#pragma once

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "battle/battle.h"
#include "battle/ships.h"
#include "support/battle_helpers.h"
#include "support/pixels.h"
#include "support/whole_game.h"

namespace vx::test {

struct Duel {
  explicit Duel(float left_y = 150, float right_y = 150) {
    keys_to_first_key_loop(t.host);
    t.run();
    t.p.screen.fill_box(10, 18, 631, 349, 0);
    t.g.s.ship(Side::left).y = left_y;
    t.g.s.ship(Side::right).y = right_y;
    draw_ship(t.g, Side::left);
    draw_ship(t.g, Side::right);
    first_new_sound = t.host.sound_log().size();
  }

  // The side's turn from its key loop with the given keys; the phase it ends in, or nothing when
  // the script ran out while the game was still waiting.
  std::optional<Phase> play(Side side, std::initializer_list<std::string_view> tokens) {
    t.g.s.turn = turn_of(side);
    keys(t.host, tokens);
    std::optional<Phase> next;
    run_until_script_ends([&] { next = through_hand_overs(t.g, key_loop(t.g, side)); });
    return next;
  }

  // The tones queued since the duel was set up, rests and cuts left out.
  std::vector<ScheduledSound> tones() const {
    std::vector<ScheduledSound> out;
    const auto& log = t.host.sound_log();
    for (std::size_t i = first_new_sound; i < log.size(); ++i)
      if (!log[i].cut && log[i].sound.hz != 0) out.push_back(log[i].sound);
    return out;
  }
  // The one-unit tones a shot sounds at every step.
  std::vector<int> step_pitches() const {
    std::vector<int> out;
    for (const ScheduledSound& s : tones())
      if (s.units == 1) out.push_back(s.hz);
    return out;
  }
  bool sounded(int hz, int units) const {
    for (const ScheduledSound& s : tones())
      if (s.hz == hz && s.units == units) return true;
    return false;
  }

  int count(int colour, Box b) const {
    int n = 0;
    for (int y = b.y1; y <= b.y2; ++y)
      for (int x = b.x1; x <= b.x2; ++x) n += t.pixel(x, y) == colour;
    return n;
  }
  // The smallest box around every pixel of the colour inside b (x1 > x2 when there is none).
  Box extent(int colour, Box b) const {
    Box e{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = b.y1; y <= b.y2; ++y)
      for (int x = b.x1; x <= b.x2; ++x)
        if (t.pixel(x, y) == colour)
          e = {std::min(e.x1, x), std::min(e.y1, y), std::max(e.x2, x), std::max(e.y2, y)};
    return e;
  }

  TestGame t;
  std::size_t first_new_sound = 0;
};

inline constexpr Box kArena{10, 18, 631, 349};

}  // namespace vx::test
