#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>

#include "tournament.h"

namespace vx::test {
namespace {

// The tests play two games at a time, as on a machine of two cores.
constexpr int kWorkers = 2;

// What a fixed set of seeded games of a pairing must show.
struct Expectation {
  const char* name;
  Pairing pairing;
  int first_game, games;
  double least = 0, most = 1;  // the first contestant's share of the games won
  int most_officer_shots = 0;  // in one battle; 0 for no limit
  int most_turns = 0;          // in one game; 0 for no limit
  // The first contestant's first shots of an engagement where the test's own search finds a
  // clear line: the share of them that must hit; 0 for no check.
  double clear_line_hits = 0;
};

const Expectation kExpectations[] = {
    // The ladder: each level beats the one below it.
    {.name = "Ladder_2_over_1",
     .pairing = {officer_at(2), officer_at(1)},
     .first_game = 1000,
     .games = 30,
     .least = 0.65},
    {.name = "Ladder_3_over_2",
     .pairing = {officer_at(3), officer_at(2)},
     .first_game = 1000,
     .games = 30,
     .least = 0.65},
    {.name = "Ladder_4_over_3",
     .pairing = {officer_at(4), officer_at(3)},
     .first_game = 1000,
     .games = 30,
     .least = 0.65},
    {.name = "Ladder_5_over_4",
     .pairing = {officer_at(5), officer_at(4)},
     .first_game = 1000,
     .games = 30,
     .least = 0.65},
    // The top level against the second and the third: it wins, it never takes long, and where
    // a clear line exists its first shot finds it.
    {.name = "Level_5_over_2",
     .pairing = {officer_at(5), officer_at(2)},
     .first_game = 200,
     .games = 100,
     .least = 0.9,
     .most_turns = 400,
     .clear_line_hits = 0.95},
    {.name = "Level_5_over_3",
     .pairing = {officer_at(5), officer_at(3)},
     .first_game = 300,
     .games = 100,
     .least = 0.7,
     .most_turns = 400,
     .clear_line_hits = 0.95},
    // The scripted players, each where it should meet its match, and nobody against the top.
    {.name = "Beginner_against_1",
     .pairing = {person(PlayerKind::beginner), officer_at(1)},
     .first_game = 3000,
     .games = 20,
     .least = 0.35,
     .most = 0.65},
    {.name = "Rebound_against_3",
     .pairing = {person(PlayerKind::rebound), officer_at(3)},
     .first_game = 3000,
     .games = 20,
     .least = 0.3,
     .most = 0.7},
    {.name = "Strong_against_4",
     .pairing = {person(PlayerKind::strong), officer_at(4)},
     .first_game = 3000,
     .games = 20,
     .least = 0.3,
     .most = 0.7},
    {.name = "Beginner_against_5",
     .pairing = {person(PlayerKind::beginner), officer_at(5)},
     .first_game = 3000,
     .games = 30,
     .most = 0.05},
    {.name = "Rebound_against_5",
     .pairing = {person(PlayerKind::rebound), officer_at(5)},
     .first_game = 3000,
     .games = 30,
     .most = 0.05},
    {.name = "Strong_against_5",
     .pairing = {person(PlayerKind::strong), officer_at(5)},
     .first_game = 3000,
     .games = 30,
     .most = 0.05},
    // Against a player who never moves and fires level, every level ends each battle soon.
    {.name = "Statue_against_1",
     .pairing = {person(PlayerKind::statue), officer_at(1)},
     .first_game = 4000,
     .games = 10,
     .most_officer_shots = 60},
    {.name = "Statue_against_2",
     .pairing = {person(PlayerKind::statue), officer_at(2)},
     .first_game = 4000,
     .games = 10,
     .most_officer_shots = 60},
    {.name = "Statue_against_3",
     .pairing = {person(PlayerKind::statue), officer_at(3)},
     .first_game = 4000,
     .games = 10,
     .most_officer_shots = 60},
    {.name = "Statue_against_4",
     .pairing = {person(PlayerKind::statue), officer_at(4)},
     .first_game = 4000,
     .games = 10,
     .most_officer_shots = 60},
    {.name = "Statue_against_5",
     .pairing = {person(PlayerKind::statue), officer_at(5)},
     .first_game = 4000,
     .games = 10,
     .most_officer_shots = 60},
};

// What every game must show, whoever plays: it ends at the end menu, no tank runs dry, and
// every shot ends where its trace over the screen said.
std::vector<GameResult> play_checked(const Tournament& t) {
  std::vector<GameResult> results = play_tournament(t);
  for (const GameResult& g : results) {
    SCOPED_TRACE("game " + std::to_string(g.game) + ", " + label(t.pairing.first) +
                 (g.first_left ? " on the left" : " on the right"));
    EXPECT_TRUE(g.report.ended) << "the game hung or never reached its end";
    EXPECT_FALSE(g.report.tank_dry);
    EXPECT_EQ(g.report.mispredicted, 0) << "of " << g.report.shots << " shots";
  }
  return results;
}

// gtest names a row by its name, not by its bytes.
void PrintTo(const Expectation& e, std::ostream* out) {
  *out << e.name;
}

class SoakTournament : public ::testing::TestWithParam<Expectation> {};

TEST_P(SoakTournament, HoldsItsExpectation) {
  const Expectation& e = GetParam();
  const std::vector<GameResult> results =
      play_checked({e.pairing, e.first_game, e.games, kWorkers, e.clear_line_hits > 0});
  const Summary s = summarize(results);
  std::printf("%s\n", describe(e.pairing, s).c_str());
  if (e.clear_line_hits > 0)
    std::printf("%d of %d first shots with a clear line hit; %d of %d space attacks hit\n",
                s.clear_line_hits, s.clear_line_turns, s.bomb_hits, s.attacks);

  std::ostringstream unmet;
  const double share = static_cast<double>(s.first_wins) / s.games;
  if (share < e.least || share > e.most)
    unmet << label(e.pairing.first) << " won " << s.first_wins << " of " << s.games << ", outside "
          << e.least << " .. " << e.most << "; ";
  if (e.most_officer_shots > 0 && s.most_officer_shots > e.most_officer_shots)
    unmet << "a battle took " << s.most_officer_shots << " officer shots; ";
  if (e.most_turns > 0 && s.most_turns > e.most_turns)
    unmet << "a game took " << s.most_turns << " turns; ";
  if (s.clear_line_hits < e.clear_line_hits * s.clear_line_turns)
    unmet << s.clear_line_hits << " of " << s.clear_line_turns << " clear-line first shots hit; ";
  EXPECT_EQ(unmet.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Pairings, SoakTournament, ::testing::ValuesIn(kExpectations),
                         [](const auto& info) { return std::string(info.param.name); });

// Level 5 against itself: which side wins the games, and whether the side that begins a battle
// wins it. The rules lean one way (the left ship begins the first battle, the side that was hit
// begins the next); the figures say how far, and the test only checks that both sides win.
TEST(SoakTournament, FairSidesAtTheTopLevel) {
  const Pairing p{officer_at(kAce), officer_at(kAce)};
  const Summary s = summarize(play_checked({p, 2000, 200, kWorkers, false}));
  std::printf("%s\n", describe(p, s).c_str());
  std::printf(
      "the left side won %d of %d games; the side that began a battle won %d of %d (the left %d "
      "of %d, the right %d of %d)\n",
      s.left_wins, s.games, s.won_by_beginner, s.battles, s.began_and_won[0], s.began[0],
      s.began_and_won[1], s.began[1]);
  EXPECT_GT(s.left_wins, 0);
  EXPECT_LT(s.left_wins, s.games);
}

}  // namespace
}  // namespace vx::test
