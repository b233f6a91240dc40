// The referee against the pinned whole game: the recording, split into its seats' tokens by a
// plain headless replay of it, must leave the referee's game where the replay's stands.
#include "net/referee.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/digest.h"
#include "host/forwarding_host.h"
#include "host/headless/headless_host.h"
#include "platform/platform.h"
#include "shell/run_game.h"

namespace vx {
namespace {

const std::filesystem::path kRecording = std::filesystem::path(__FILE__).parent_path().parent_path() /
                                         "replay" / "data" / "whole_game_recorded.keys";

struct SeatToken {
  NetSeat seat;
  std::string token;
};

// The recording played on the headless host with every read and clock reading noted with its
// owner, as a client would send them: a run of one seat's empty reads as one idle:N.
class Tagger : public ForwardingHost, public KeyObserver, public PhaseObserver {
 public:
  explicit Tagger(HeadlessHost& h) : ForwardingHost(h) {}
  Game* game = nullptr;
  std::vector<SeatToken> stream;
  std::vector<std::uint64_t> turn_digests;
  std::uint64_t idle = 0;
  NetSeat idle_seat = NetSeat::left;

  NetSeat owner_now() const { return net_seat(owner(game->waiting_in, game->s)); }
  void flush() {
    if (idle > 0) stream.push_back({idle_seat, "idle:" + std::to_string(idle)});
    idle = 0;
  }
  void add(const std::string& token) {
    flush();
    stream.push_back({owner_now(), token});
  }
  double time_of_day() override {
    const double t = inner().time_of_day();
    add("time:" + time_of_day_text(t));
    return t;
  }
  void key_read(const Key& key) override {
    if (!key.empty()) return add(key_token(key));
    if (idle > 0 && idle_seat != owner_now()) flush();
    idle_seat = owner_now();
    ++idle;
  }
  void entering(Game& g, Phase phase) override {
    if (phase == Phase::turn_start) turn_digests.push_back(game_digest(g));
  }
};

struct Replayed {
  std::vector<SeatToken> stream;
  std::vector<std::uint64_t> turn_digests;
  std::uint64_t end_digest = 0;
};

const Replayed& whole_game() {
  static const Replayed replayed = [] {
    std::ifstream in(kRecording, std::ios::binary);
    const std::string script(std::istreambuf_iterator<char>(in), {});
    HeadlessHost headless;
    Tagger tagger(headless);
    auto platform = std::make_unique<Platform>(tagger);
    auto game = std::make_unique<Game>(*platform);
    tagger.game = game.get();
    platform->keyboard.set_observer(&tagger);
    game->phase_observer = &tagger;
    Replayed r;
    for (const ScriptStep& step : parse_script(script)) {
      add_to_script(headless, step);
      if (step.kind == ScriptStep::Kind::start)
        r.stream.push_back({NetSeat::left, "start:" + time_of_day_text(step.seconds)});
    }
    try {
      run_game(*game);
    } catch (const ScriptEnded&) {
    }
    tagger.flush();
    r.stream.insert(r.stream.end(), tagger.stream.begin(), tagger.stream.end());
    r.turn_digests = tagger.turn_digests;
    r.end_digest = game_digest(*game);
    return r;
  }();
  return replayed;
}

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
  for (const Case& c : {Case{NetSeat::left, "idle:1"}, Case{NetSeat::left, "Space"},
                        Case{NetSeat::right, "time:09:00:00.000000"},
                        Case{NetSeat::right, "start:09:00:00.000000"},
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
    play(*referee, {game.stream.begin(), game.stream.begin() + static_cast<std::ptrdiff_t>(tokens)});
    referee.reset();  // must return, and leave nothing behind
  }
}

}  // namespace
}  // namespace vx
