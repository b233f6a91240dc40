#include <gtest/gtest.h>

#include "tournament.h"

namespace vx::test {
namespace {

// Each scripted player plays a whole game against the officer through the reads a person
// answers: it registers, fires, and the game reaches the end menu. They take turns at the sides.
TEST(ScriptedPlayers, EachPlaysAWholeGame) {
  int game = 0;
  for (PlayerKind kind : kPlayerKinds) {
    const Side side = game % 2 == 0 ? Side::left : Side::right;
    SCOPED_TRACE(traits_of(kind).label);
    GameSetup setup;
    setup.sides[side_index(side)] = person(kind);
    setup.sides[side_index(other_side(side))] = officer_at(kAce);
    setup.time_of_day = clock_of_game(game++);
    const DuelReport r = play_game(setup);
    EXPECT_TRUE(r.ended);
    EXPECT_NE(r.winner, 0);
    EXPECT_GT(r.side_shots[side_index(side)], 0);
    EXPECT_FALSE(r.tank_dry);
    EXPECT_EQ(r.mispredicted, 0) << "of " << r.shots;
    EXPECT_FALSE(r.battles.empty());
  }
}

// The figures depend on the seeds alone: one worker or several play the same games.
TEST(ScriptedPlayers, TournamentsDoNotDependOnTheirWorkers) {
  const Pairing p{person(PlayerKind::rebound), officer_at(kAce)};
  const std::vector<GameResult> one = play_tournament({p, 1, 3, 1, false});
  const std::vector<GameResult> three = play_tournament({p, 1, 3, 3, false});
  ASSERT_EQ(one.size(), 3u);
  ASSERT_EQ(three.size(), 3u);
  for (std::size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(one[i].game, 1 + static_cast<int>(i));
    EXPECT_EQ(one[i].first_left, one[i].game % 2 == 0);
    EXPECT_EQ(one[i].report.winner, three[i].report.winner);
    EXPECT_EQ(one[i].report.turns, three[i].report.turns);
    EXPECT_EQ(one[i].report.side_shots, three[i].report.side_shots);
    EXPECT_EQ(one[i].report.battles.size(), three[i].report.battles.size());
  }
}

}  // namespace
}  // namespace vx::test
