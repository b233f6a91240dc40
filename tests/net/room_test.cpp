// A room over numbered connections and a clock of the test's own: who may sit, answer, watch
// and come back, and what everyone is told.
#include "net/room.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seat_stream.h"

namespace vx {
namespace {

constexpr Connection kLeft = 1, kRight = 2, kWatcher = 3, kStranger = 4;

std::vector<std::string> texts_to(const Outbox& out, Connection c) {
  std::vector<std::string> texts;
  for (const Outgoing& o : out)
    if (o.to == c && !o.text.empty()) texts.push_back(o.text);
  return texts;
}

bool closed(const Outbox& out, Connection c) {
  for (const Outgoing& o : out)
    if (o.to == c && o.close) return true;
  return false;
}

// A message as the wire gives it.
ClientMessage said(const std::string& line) {
  std::string error;
  const std::optional<ClientMessage> m = read_client_message(line, error);
  EXPECT_TRUE(m) << line << ": " << error;
  return m.value_or(ClientMessage{});
}

ClientMessage tok(NetSeat seat, const std::string& token) {
  return said("tok " + std::string(seat_word(seat)) + " " + token);
}

struct RoomTest : ::testing::Test {
  Room room{"ABCDEFGH", {"leftkey", "rightkey"}};
  Outbox out;
  const Replayed& game = whole_game();
  std::size_t played = 0;
  Connection right = kRight;  // the right seat's connection now

  void SetUp() override {
    room.create(kLeft, out);
    room.join(kRight, "", out);
    room.catch_up(kRight, 100, out);
    out.clear();
  }
  Connection answering(NetSeat seat) const { return seat == NetSeat::left ? kLeft : right; }
  // The game's tokens from their owners, up to the n-th.
  void play_to(std::size_t n) {
    for (; played < n; ++played) {
      const SeatToken& t = game.stream[played];
      room.message(answering(t.seat), tok(t.seat, t.token), 0, out);
    }
  }
  std::size_t next_read_of(NetSeat seat, std::size_t from) const {
    while (game.stream[from].seat != seat) ++from;
    return from;
  }
};

TEST_F(RoomTest, RelaysEachOwnersTokensToTheOtherSeatAndCatchesWatchersUp) {
  play_to(game.stream.size() / 2);
  for (const Outgoing& o : out) EXPECT_FALSE(o.text.starts_with("refused")) << o.text;
  EXPECT_EQ(room.stream().size(), played);
  // Each seat is told the other's tokens only, in the game's order.
  std::vector<std::string> left_told, right_told;
  for (std::size_t i = 0; i < played; ++i)
    (game.stream[i].seat == NetSeat::left ? right_told : left_told).push_back(room.stream()[i]);
  EXPECT_EQ(texts_to(out, kRight), right_told);
  EXPECT_EQ(texts_to(out, kLeft), left_told);

  // A watcher joining now is sent the stream so far a few at a time, then live; live tokens
  // wait for its catch-up.
  out.clear();
  room.watch(kWatcher, out);
  EXPECT_EQ(texts_to(out, kWatcher), std::vector<std::string>{"welcome watcher ABCDEFGH none"});
  play_to(played + 3);
  EXPECT_EQ(texts_to(out, kWatcher).size(), 1u);
  out.clear();
  while (room.catching_up(kWatcher)) room.catch_up(kWatcher, 10, out);
  std::vector<std::string> expected = room.stream();
  expected.push_back("live");
  EXPECT_EQ(texts_to(out, kWatcher), expected);
  out.clear();
  play_to(played + 1);
  EXPECT_EQ(texts_to(out, kWatcher), std::vector<std::string>{room.stream().back()});

  // A watcher sends nothing: anything it says ends it.
  out.clear();
  room.message(kWatcher, said("leave"), 0, out);
  EXPECT_TRUE(closed(out, kWatcher));
  EXPECT_FALSE(room.has(kWatcher));

  // The game to its end, and Escape at the end menu ends the room.
  play_to(game.stream.size());
  out.clear();
  room.message(kLeft, tok(NetSeat::left, "Esc"), 0, out);
  EXPECT_TRUE(room.over(0));
  EXPECT_TRUE(closed(out, kLeft));
  EXPECT_TRUE(closed(out, kRight));
}

TEST_F(RoomTest, RefusesWhatAConnectionMayNotDo) {
  play_to(next_read_of(NetSeat::right, 0));
  struct Case {
    const char* what;
    Connection from;
    ClientMessage message;
  };
  const std::vector<Case> cases = {
      {"the other seat's token", kLeft, tok(NetSeat::right, "idle:1")},
      {"a token out of turn", kLeft, tok(NetSeat::left, "idle:1")},
      {"a bad token", kRight, tok(NetSeat::right, "Nothing")},
      {"the computer for a seat that is here", kLeft, said("computer right")},
      {"a second hello", kRight, said("hello 0.1.0 create")},
  };
  for (const Case& c : cases) {
    out.clear();
    room.message(c.from, c.message, 0, out);
    ASSERT_EQ(out.size(), 1u) << c.what;
    EXPECT_EQ(out[0].to, c.from) << c.what;
    EXPECT_TRUE(out[0].text.starts_with("refused ")) << c.what;
    EXPECT_EQ(room.stream().size(), played) << c.what;
  }
  // Joining a full room, with a wrong key, or as a ninth watcher.
  out.clear();
  room.join(kStranger, "", out);
  room.join(kStranger + 1, "nokey", out);
  for (Connection w = 10; w < 10 + kMaxWatchers + 1; ++w) room.watch(w, out);
  for (Connection c : {kStranger, kStranger + 1, Connection{10 + kMaxWatchers}}) {
    ASSERT_EQ(texts_to(out, c).size(), 1u) << c;
    EXPECT_TRUE(texts_to(out, c)[0].starts_with("refused ")) << c;
    EXPECT_TRUE(closed(out, c)) << c;
  }
}

TEST_F(RoomTest, CatchesAWrongDigestAndComparesEarlyOnesWhenTheGameGetsThere) {
  play_to(game.stream.size());
  const std::uint64_t first = game.turn_digests.front(), second = game.turn_digests.at(1);
  out.clear();
  room.message(kLeft, said("digest 1 " + digest_hex(first)), 0, out);
  room.message(kRight, said("digest 1 " + digest_hex(first)), 0, out);
  room.message(kRight, said("digest 999 " + digest_hex(1)), 0, out);
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(room.over(0));

  room.message(kRight, said("digest 2 " + digest_hex(second ^ 1)), 0, out);
  for (Connection c : {kLeft, kRight}) {
    const std::vector<std::string> told = texts_to(out, c);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], "desync 2");
    EXPECT_TRUE(told[1].starts_with("bye ")) << told[1];
    EXPECT_TRUE(closed(out, c));
  }
  EXPECT_TRUE(room.over(0));
}

TEST_F(RoomTest, KeepsADroppedSeatForItsPlayerThenLetsTheComputerPlayIt) {
  play_to(next_read_of(NetSeat::right, 0));
  room.dropped(kRight, 10, out);
  EXPECT_EQ(texts_to(out, kLeft), std::vector<std::string>{"peer right dropped"});

  // Within the rejoin window the seat is its player's: the computer is refused.
  out.clear();
  const ClientMessage computer = said("computer right");
  room.message(kLeft, computer, 10 + kRejoinSeconds - 1, out);
  ASSERT_EQ(texts_to(out, kLeft).size(), 1u);
  EXPECT_TRUE(texts_to(out, kLeft)[0].starts_with("refused ")) << texts_to(out, kLeft)[0];
  EXPECT_FALSE(room.over(10 + kRejoinSeconds - 1));

  // Rejoining with the seat's key: welcome, the stream so far, live; the other is told.
  out.clear();
  room.join(5, "rightkey", out);
  room.catch_up(5, 100'000, out);
  std::vector<std::string> expected = {"welcome right ABCDEFGH rightkey"};
  expected.insert(expected.end(), room.stream().begin(), room.stream().end());
  expected.push_back("live");
  EXPECT_EQ(texts_to(out, 5), expected);
  EXPECT_EQ(texts_to(out, kLeft), std::vector<std::string>{"peer right here"});

  // Dropped again, and gone past the window: the computer plays it from the left's connection.
  room.dropped(5, 20, out);
  out.clear();
  room.message(kLeft, computer, 20 + kRejoinSeconds, out);
  EXPECT_EQ(texts_to(out, kLeft), std::vector<std::string>{"peer right computer"});
  out.clear();
  const SeatToken& right_read = game.stream[played];
  room.message(kLeft, tok(NetSeat::right, right_read.token), 0, out);
  EXPECT_EQ(room.stream().size(), ++played);

  // Back again, the player gets the seat at the next turn start, not before.
  out.clear();
  room.join(6, "rightkey", out);
  room.catch_up(6, 100'000, out);
  EXPECT_EQ(texts_to(out, 6).back(), "live");
  bool handed_back = false;
  for (; played < game.stream.size() && !handed_back; ++played) {
    const SeatToken& t = game.stream[played];
    out.clear();
    room.message(kLeft, tok(t.seat, t.token), 0, out);
    for (const std::string& told : texts_to(out, kLeft)) ASSERT_FALSE(told.starts_with("refused"));
    for (const std::string& told : texts_to(out, 6)) handed_back |= told == "peer right here";
  }
  ASSERT_TRUE(handed_back) << "no turn start came";
  // Now the right's own connection answers its reads, and the left's no longer does.
  right = 6;
  const std::size_t next_right = next_read_of(NetSeat::right, played);
  play_to(next_right);
  out.clear();
  room.message(kLeft, tok(NetSeat::right, game.stream[next_right].token), 0, out);
  EXPECT_TRUE(texts_to(out, kLeft).at(0).starts_with("refused ")) << texts_to(out, kLeft).at(0);
  room.message(6, tok(NetSeat::right, game.stream[next_right].token), 0, out);
  EXPECT_EQ(room.stream().size(), next_right + 1);
}

TEST_F(RoomTest, EndsOnceNoSeatIsHereOrDroppedWithinTheWindow) {
  room.message(kLeft, said("leave"), 0, out);
  EXPECT_EQ(texts_to(out, kRight), std::vector<std::string>{"peer left left"});
  EXPECT_TRUE(closed(out, kLeft));
  EXPECT_FALSE(room.over(0));
  room.dropped(kRight, 5, out);
  EXPECT_FALSE(room.over(5 + kRejoinSeconds - 1));
  EXPECT_TRUE(room.over(5 + kRejoinSeconds));
}

}  // namespace
}  // namespace vx
