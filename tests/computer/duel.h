// Whole games between computer officers on the headless host, watched read by read: who won,
// how many turns, whether a tank ran dry, and whether each shot ended where the officer's trace
// over the screen said it would.
#pragma once

#include <cstdint>
#include <string>

#include "computer/officer.h"

namespace vx::test {

struct DuelReport {
  int winner = 0;  // the side whose rank passed 10; 0 if the game did not end
  bool ended = false;
  int turns = 0;
  bool tank_dry = false;
  int shots = 0;
  int mispredicted = 0;
  int attacks = 0, bomb_hits = 0;  // space attacks by an officer, and those whose bomb hit  //
                                   // shots whose end differed from the trace made as Enter was read
  // The first shots of an engagement by a level-3 side for which the test's own search found a
  // clear line, and how many of them hit.
  int clear_line_turns = 0;
  int clear_line_hits = 0;
};

// A game between two officers of the given levels, started at the time of day.
DuelReport play_duel(int left_level, int right_level, double time_of_day);

// The test's own search for a clear line, independent of the officer's: at every third height
// the tank can reach and every angle, a traced shot that meets the enemy.
bool clear_line_exists(const BattleState& s, Side side, const Framebuffer& pixels);

}  // namespace vx::test
