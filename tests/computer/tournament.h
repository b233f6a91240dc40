// Many seeded games of one pairing, played side by side on worker threads, each game on its own
// host, platform, game and officer: the figures depend on the seeds only, never on the number
// of workers or on which worker played which game.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "duel.h"

namespace vx::test {

// The first contestant plays the left ship in even games and the right ship in odd ones.
struct Pairing {
  Contestant first, second;
};

struct Tournament {
  Pairing pairing;
  int first_game = 0;  // game n starts at the clock of game n
  int games = 0;
  int workers = 2;
  bool check_clear_lines = false;
};

// Game n's start: 6:00 plus 997.3 s a game, so that no two games begin alike.
double clock_of_game(int n);

struct GameResult {
  int game = 0;
  bool first_left = true;
  DuelReport report;
  bool first_won() const { return report.winner == (first_left ? 1 : 2); }
};
// In the order of the games.
std::vector<GameResult> play_tournament(const Tournament& t);

struct Summary {
  int games = 0, ended = 0, first_wins = 0, left_wins = 0;
  int median_turns = 0, most_turns = 0;
  int battles = 0, won_by_beginner = 0;         // battles, and those the side that began them won
  std::array<int, 2> began{}, began_and_won{};  // the same by the side that began, left and right
  int most_officer_shots = 0;                   // in one battle
  int tanks_dry = 0, mispredicted = 0, shots = 0;
  int first_shots = 0, first_hits = 0;  // the first contestant's
  int clear_line_turns = 0, clear_line_hits = 0, attacks = 0, bomb_hits = 0;
};
Summary summarize(const std::vector<GameResult>& results);

// "level 5 vs level 3: won 98 of 100 (98 %), median 20 turns, …", one line.
std::string describe(const Pairing& p, const Summary& s);

}  // namespace vx::test
