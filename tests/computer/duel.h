// Whole games on the headless host between computer officers, or between an officer and a
// scripted player, watched read by read: who won each battle and the game, how many turns and
// shots, whether a tank ran dry, and whether each shot ended where a trace over the screen said
// it would.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "computer/officer.h"
#include "scripted_players.h"

namespace vx::test {

// Who plays a side: a computer officer of a level, or (level 0) a scripted player.
struct Contestant {
  int level = 0;
  PlayerKind player = PlayerKind::beginner;
  bool is_officer() const { return level > 0; }
};
inline Contestant officer_at(int level) {
  return {level, PlayerKind::beginner};
}
inline Contestant person(PlayerKind kind) {
  return {0, kind};
}
std::string label(const Contestant& c);  // "level 3", "beginner"

// One battle: the side that had its first turn, the side that won it (0 if the game stopped
// first), and the shots each side fired in it.
struct BattleRecord {
  int began = 0;
  int won = 0;
  std::array<int, 2> shots{};
};

struct DuelReport {
  int winner = 0;  // the side whose rank passed 10; 0 if the game did not end
  bool ended = false;
  int turns = 0;
  bool tank_dry = false;
  int shots = 0;
  int mispredicted = 0;  // shots whose end differed from the trace made as Enter was read
  std::array<int, 2> side_shots{}, side_hits{};  // by side index; hits by shot or by bomb
  int attacks = 0, bomb_hits = 0;  // space attacks by an officer, and those whose bomb hit
  // The first shots of an engagement by a level-5 side for which the test's own search found a
  // clear line, and how many of them hit.
  int clear_line_turns = 0;
  int clear_line_hits = 0;
  std::vector<BattleRecord> battles;
  int most_officer_shots = 0;  // in one battle, by a side an officer plays
};

struct GameSetup {
  std::array<Contestant, 2> sides;  // left, right; at most one of them a scripted player
  double time_of_day = 12 * 3600.0;
  bool check_clear_lines = false;  // the level-5 sides' first shots against the test's search
};
DuelReport play_game(const GameSetup& setup);

// A game between two officers of the given levels, started at the time of day, its level-5
// sides' first shots checked.
DuelReport play_duel(int left_level, int right_level, double time_of_day);

// The test's own search for a clear line, independent of the officer's: at every third height
// the tank can reach and every angle, a traced shot that meets the enemy.
bool clear_line_exists(const BattleState& s, Side side, const Framebuffer& pixels);

}  // namespace vx::test
