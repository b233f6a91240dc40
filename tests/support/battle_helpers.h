// Small helpers for the battle tests: a game brought to the first key loop, and running one
// operation until the key script is used up.
#pragma once

#include <set>

#include "battle/battle.h"
#include "support/game_fixture.h"

namespace vx::test {

// Registration of ANA and BETO, then the two empty reads of battle_start and turn_dispatch:
// the next key goes to Side 1's key loop.
inline void keys_to_first_key_loop(HeadlessHost& host) {
  keys(host, {"Space", "\"ANA\"", "Enter", "\"BETO\"", "Enter", "idle:2"});
}

// Runs f (an operation of the game) until the script ends; true if it returned by itself.
template <class F>
bool run_until_script_ends(F&& f) {
  try {
    f();
    return true;
  } catch (const ScriptEnded&) {
    return false;
  }
}

// The colours of the glyph pixels in a text cell.
inline std::set<int> glyph_colours(const TestGame& t, int row, int column) {
  std::set<int> colours;
  for (int y = 16 * (row - 1); y < 16 * row; ++y)
    for (int x = 8 * (column - 1); x < 8 * column; ++x)
      if (t.pixel(x, y) != 0) colours.insert(t.pixel(x, y));
  return colours;
}

inline int tones_logged(const HeadlessHost& host) {
  int n = 0;
  for (const LoggedSound& s : host.sound_log()) n += !s.cut;
  return n;
}

}  // namespace vx::test
