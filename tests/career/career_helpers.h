// A game brought to its first key loop and left there, so that the end-of-game operations can
// be called by hand on a state set up by the test.
#pragma once

#include <gtest/gtest.h>

#include "battle/battle.h"
#include "support/battle_helpers.h"

namespace vx::test {

// ANA commands Side 1, BETO Side 2; both at posto 1 with no shots.
inline void stop_in_first_battle(TestGame& t) {
  keys_to_first_key_loop(t.host);
  ASSERT_EQ(t.run(), Ended::script);
}

inline void set_career(TestGame& t, Side side, int posto, int tiros_total, int de1a = 0) {
  ShipState& ship = t.g.s.ship(side);
  ship.posto = posto;
  ship.tiros_total = tiros_total;
  ship.de1a = de1a;
}

// What the text grid holds where the expected UTF-8 text should be, one cell per character.
inline std::string shown(const TestGame& t, int row, int column, const std::string& expected) {
  int cells = 0;
  for (char c : expected) cells += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return t.text_at(row, column, cells);
}

// The sound log from the given entry on: the tones that are not cuts.
inline std::vector<ScheduledSound> tones_since(const HeadlessHost& host, std::size_t from) {
  std::vector<ScheduledSound> tones;
  for (std::size_t i = from; i < host.sound_log().size(); ++i)
    if (!host.sound_log()[i].cut) tones.push_back(host.sound_log()[i].sound);
  return tones;
}

}  // namespace vx::test
