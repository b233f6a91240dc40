// The referee against the pinned whole game: the recording, split into its seats' tokens by a
// plain headless replay of it, must leave the referee's game where the replay's stands.
#include "net/referee.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "seat_stream.h"

namespace vx {
namespace {

void play(Referee& referee, const std::vector<SeatToken>& tokens) {
  for (const SeatToken& t : tokens) {
    const Taken taken = referee.take(t.seat, t.token);
    ASSERT_EQ(taken.refused, "") << t.token;
    ASSERT_EQ(taken.played, std::vector<std::string>{t.token});
  }
}

TEST(Referee, PlaysTheWholeGameFromItsSeatsTokens) {
  const Replayed& game = whole_game();
  ASSERT_GT(game.stream.size(), 100u);
  bool both = false;
  for (const SeatToken& t : game.stream) both |= t.seat == NetSeat::right;
  ASSERT_TRUE(both) << "the recording gives the right seat no read";

  Referee referee;
  play(referee, game.stream);
  EXPECT_EQ(referee.digest(), game.end_digest);
  EXPECT_EQ(referee.turn_digests(), game.turn_digests);
  ASSERT_FALSE(game.turn_digests.empty());
  EXPECT_FALSE(referee.ended());

  // Escape at the end menu ends the game, and then nothing more is taken.
  ASSERT_EQ(referee.owner(), NetSeat::left);
  EXPECT_EQ(referee.take(NetSeat::left, "Esc").refused, "");
  EXPECT_TRUE(referee.ended());
  EXPECT_EQ(referee.owner(), std::nullopt);
  EXPECT_EQ(referee.take(NetSeat::left, "idle:1").refused, "the game has ended");
}

TEST(Referee, RefusesWhatTheReadsOwnerDidNotSendAndChangesNothing) {
  const Replayed& game = whole_game();
  Referee referee;
  EXPECT_NE(referee.take(NetSeat::left, "Space").refused, "") << "before the start";
  EXPECT_NE(referee.take(NetSeat::right, game.stream[0].token).refused, "") << "the right's start";

  // Play up to the first right-seat token with a clock reading after it somewhere.
  std::size_t at = 0;
  while (game.stream[at].seat != NetSeat::right) ++at;
  play(referee, {game.stream.begin(), game.stream.begin() + static_cast<std::ptrdiff_t>(at)});
  ASSERT_EQ(referee.owner(), NetSeat::right);
  const std::uint64_t before = referee.digest();

  struct Case {
    NetSeat from;
    const char* token;
  };
  for (const Case& c :
       {Case{NetSeat::left, "idle:1"}, Case{NetSeat::left, "Space"},
        Case{NetSeat::right, "time:09:00:00.000000"}, Case{NetSeat::right, "start:09:00:00.000000"},
        Case{NetSeat::right, "recording:1"}, Case{NetSeat::right, "at:1.0"},
        Case{NetSeat::right, "NoSuchKey"}, Case{NetSeat::right, "idle:0x"}}) {
    const Taken taken = referee.take(c.from, c.token);
    EXPECT_NE(taken.refused, "") << c.token;
    EXPECT_TRUE(taken.played.empty()) << c.token;
    EXPECT_EQ(referee.digest(), before) << c.token;
    EXPECT_EQ(referee.owner(), NetSeat::right) << c.token;
  }
  // The rest of the game still plays to the same end.
  play(referee, {game.stream.begin() + static_cast<std::ptrdiff_t>(at), game.stream.end()});
  EXPECT_EQ(referee.digest(), game.end_digest);
}

TEST(Referee, CutsATokenThatRunsIntoTheOtherSeatsRead) {
  const Replayed& game = whole_game();
  // A run of one seat's empty reads just before the other seat's read.
  std::size_t at = 1;
  while (!(game.stream[at].token.starts_with("idle:") &&
           game.stream[at + 1].seat != game.stream[at].seat))
    ++at;
  Referee referee;
  play(referee, {game.stream.begin(), game.stream.begin() + static_cast<std::ptrdiff_t>(at)});
  const SeatToken& run = game.stream[at];
  const std::uint64_t reads = std::stoull(run.token.substr(5));

  const Taken taken = referee.take(run.seat, "idle:" + std::to_string(reads + 50));
  EXPECT_EQ(taken.played, std::vector<std::string>{run.token});
  EXPECT_NE(taken.refused, "");
  EXPECT_EQ(referee.owner(), game.stream[at + 1].seat);

  play(referee, {game.stream.begin() + static_cast<std::ptrdiff_t>(at) + 1, game.stream.end()});
  EXPECT_EQ(referee.digest(), game.end_digest);
}

TEST(Referee, StopsItsGameWhenDestroyedMidGame) {
  const Replayed& game = whole_game();
  for (std::size_t tokens : {std::size_t{0}, std::size_t{1}, game.stream.size() / 2}) {
    auto referee = std::make_unique<Referee>();
    play(*referee,
         {game.stream.begin(), game.stream.begin() + static_cast<std::ptrdiff_t>(tokens)});
    referee.reset();  // must return, and leave nothing behind
  }
}

}  // namespace
}  // namespace vx
