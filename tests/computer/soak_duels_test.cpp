#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "duel.h"

namespace vx::test {
namespace {

// The games of one pairing: the ace on the left in even games and on the right in odd ones,
// each game started at its own time of day.
struct Tally {
  int games = 0, ace_wins = 0, clear_turns = 0, clear_hits = 0, attacks = 0, bomb_hits = 0,
      most_turns = 0;
};

Tally play_pairing(int other_level, int first_game, int games) {
  Tally t;
  for (int n = first_game; n < first_game + games; ++n) {
    const bool ace_left = n % 2 == 0;
    const double clock = 6 * 3600.0 + 997.3 * n;
    const DuelReport r =
        ace_left ? play_duel(kAce, other_level, clock) : play_duel(other_level, kAce, clock);
    SCOPED_TRACE("game " + std::to_string(n) + " against level " + std::to_string(other_level));
    EXPECT_TRUE(r.ended) << "the game hung or never reached its end";
    EXPECT_FALSE(r.tank_dry);
    EXPECT_LE(r.turns, 400);
    EXPECT_EQ(r.mispredicted, 0) << "of " << r.shots << " shots";
    ++t.games;
    if (r.winner == (ace_left ? 1 : 2)) ++t.ace_wins;
    t.clear_turns += r.clear_line_turns;
    t.clear_hits += r.clear_line_hits;
    t.attacks += r.attacks;
    t.bomb_hits += r.bomb_hits;
    t.most_turns = std::max(t.most_turns, r.turns);
  }
  return t;
}

void expect_ace_wins(const Tally& t, double share) {
  std::printf(
      "ace won %d of %d games; %d of its %d first shots with a clear line hit; %d of %d space "
      "attacks hit; the longest game %d turns\n",
      t.ace_wins, t.games, t.clear_hits, t.clear_turns, t.bomb_hits, t.attacks, t.most_turns);
  EXPECT_GE(t.ace_wins, share * t.games) << t.ace_wins << " of " << t.games;
  EXPECT_GE(t.clear_hits, 0.95 * t.clear_turns) << t.clear_hits << " of " << t.clear_turns;
}

// 200 games in all, in four parts that ctest runs side by side; fewer under the sanitizers,
// which only look for faults.
#ifdef VELIXOR_SOAK_SMALL
constexpr int kGamesPerPart = 5;
#else
constexpr int kGamesPerPart = 50;
#endif

struct Pairing {
  int other_level;
  double share;  // of the games the ace must win
};
class SoakDuels : public ::testing::TestWithParam<std::tuple<Pairing, int>> {};

TEST_P(SoakDuels, AceWinsAndHitsWhereALineIsClear) {
  const auto [pairing, part] = GetParam();
  const int first = (pairing.other_level * 2 + part) * kGamesPerPart;
  expect_ace_wins(play_pairing(pairing.other_level, first, kGamesPerPart), pairing.share);
}

INSTANTIATE_TEST_SUITE_P(Levels, SoakDuels,
                         ::testing::Combine(::testing::Values(Pairing{kCadet, 0.9},
                                                              Pairing{kOfficer, 0.7}),
                                            ::testing::Values(0, 1)),
                         [](const auto& info) {
                           return "against_level_" +
                                  std::to_string(std::get<0>(info.param).other_level) + "_part_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace vx::test
