#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "battle/shot_path.h"
#include "computer/officer.h"
#include "duel.h"
#include "host/headless/png_writer.h"
#include "replay/outputs.h"
#include "replay/replay.h"
#include "support/game_fixture.h"

namespace vx::test {
namespace {

// Every key the game read, as the game saw it.
class KeyRecorder : public KeyObserver {
 public:
  void key_read(const Key& key) override { keys.push_back(key); }
  std::vector<Key> keys;
};

// Counts how often each operation begins reading keys, and stops the run after a number of
// registrations.
class PhaseCounter : public KeyObserver {
 public:
  struct Enough {};
  PhaseCounter(const Game& g, int stop_at_registration) : g_(g), stop_(stop_at_registration) {}
  void key_read(const Key&) override {
    ++reads;
    if (g_.waiting_in == op_) return;
    op_ = g_.waiting_in;
    if (op_ == Reading::register_left && ++registrations == stop_) throw Enough{};
    if (op_ == Reading::end_menu) ++end_menus;
  }
  int registrations = 0, end_menus = 0;
  std::uint64_t reads = 0;

 private:
  const Game& g_;
  int stop_;
  Reading op_ = Reading::none;
};

// A game on the headless host with an officer at the keyboard and its reads counted.
struct OfficerGame {
  OfficerGame(ComputerSetup setup, int stop_at_registration)
      : officer(t.g, setup), counter(t.g, stop_at_registration) {
    t.p.keyboard.set_source(&officer);
    t.p.keyboard.set_observer(&counter);
  }
  TestGame t;
  ComputerOfficer officer;
  PhaseCounter counter;
};

// A recorded key as a token of the replay tool's scripts.
std::string token_of(const Key& key) {
  if (key.empty()) return "idle:1";
  if (key.size() == 2 && key[0] == '\0') {
    switch (key[1]) {
      case 'H':
        return "Up";
      case 'P':
        return "Down";
      case 'K':
        return "Left";
      case 'M':
        return "Right";
      case 'R':
        return "Insert";
      case 'S':
        return "Delete";
    }
  }
  if (key.size() == 1) {
    switch (key[0]) {
      case kEnter:
        return "Enter";
      case kEscape:
        return "Esc";
      case ' ':
        return "Space";
      case kBackspace:
        return "Backspace";
      case '"':
        return "\"\\\"\"";
      case '\\':
        return "\"\\\\\"";
    }
    if (key[0] > ' ' && key[0] < 127) return "\"" + key + "\"";
  }
  ADD_FAILURE() << "no token for a key of " << key.size() << " characters";
  return "";
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int replay(std::vector<std::string> args) {
  std::vector<std::string_view> views(args.begin(), args.end());
  std::ostringstream out, err;
  const int code = run_replay(views, out, err);
  EXPECT_EQ(err.str(), "");
  return code;
}

// A person's side that moves a little, fires, and presses the space bar whenever it is asked.
constexpr const char* kPersonScript =
    "Space \"ANA\" Enter "
    "idle:2 Down*3 Right*2 Enter Space idle:1 Up*5 Left Enter Space Space idle:3 Enter Space "
    "idle:2 Down*3 Right*2 Enter Space idle:1 Up*5 Left Enter Space Space idle:3 Enter Space "
    "idle:2 Down*9 Right*4 Enter Space idle:1 Up*2 Left Enter Space Space idle:3 Enter Space";

TEST(Computer, ItsKeysReplayTheSameGameWithoutIt) {
  struct Case {
    int sides, level;
    const char* clock;
    double seconds;
    const char* person;  // the person's keys; two officers need none for a whole game
    const char* left;
    const char* right;
  } cases[] = {
      {2, kOfficer, "12:00:00", 12 * 3600.0, kPersonScript, "ANA", "AUTOMATO"},
      {1, kCadet, "12:00:00", 12 * 3600.0, kPersonScript, "ANDROIDE", "ANA"},
      {3, kAce, "07:30:00", 7.5 * 3600.0, "", "ANDROIDE", "AUTOMATO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sides);
    TestGame t(c.seconds);
    ComputerOfficer officer(t.g, computer_setup(c.sides, {c.level, c.level}, false, c.seconds));
    KeyRecorder recorder;
    t.p.keyboard.set_source(&officer);
    t.p.keyboard.set_observer(&recorder);
    if (*c.person) keys(t.host, {c.person});
    ASSERT_EQ(t.run(), Ended::script);
    EXPECT_EQ(t.g.s.ship(Side::left).name, c.left);
    EXPECT_EQ(t.g.s.ship(Side::right).name, c.right);
    for (Side side : {Side::left, Side::right}) {
      if (c.sides & (1 << side_index(side))) {
        EXPECT_GT(t.g.s.ship(side).tiros_total, 0) << "the officer has fired";
      }
    }

    std::ostringstream state;
    write_state_json(state, t.g);
    ASSERT_TRUE(write_indexed_png("with_computer.png", t.p.screen.pixels()));
    {
      std::ofstream script("computer_keys.txt");
      for (const Key& key : recorder.keys) script << token_of(key) << "\n";
    }
    ASSERT_EQ(replay({"--clock", c.clock, "--keys", "computer_keys.txt", "--state", "replayed.json",
                      "--png", "replayed.png"}),
              0);
    EXPECT_EQ(file_text("replayed.json"), state.str());
    EXPECT_EQ(file_text("replayed.png"), file_text("with_computer.png"));

    // The replay tool's own --computer plays the same game from the person's keys alone.
    ASSERT_EQ(replay({"--clock", c.clock, "--computer",
                      c.sides == 3   ? "both"
                      : c.sides == 1 ? "1"
                                     : "2",
                      "--level", std::to_string(c.level), "--state", "tool.json", "--png",
                      "tool.png", c.person}),
              0);
    EXPECT_EQ(file_text("tool.json"), state.str());
    EXPECT_EQ(file_text("tool.png"), file_text("with_computer.png"));
  }
}

TEST(Computer, RegistrationReadsBothNamesFromTheKeyboard) {
  struct Case {
    int sides;
    const char* left;
    const char* right;
  } cases[] = {{1, "ANDROIDE", "BETO"}, {2, "ANA", "AUTOMATO"}, {3, "ANDROIDE", "AUTOMATO"}};
  for (const Case& c : cases) {
    OfficerGame o(computer_setup(c.sides, {kAce, kAce}, false, 12 * 3600.0), 2);
    TestGame& t = o.t;
    // The officer types its own name; the person's keys name the other side only.
    if (c.sides == 1) keys(t.host, {"Space", "\"BETO\"", "Enter"});
    if (c.sides == 2) keys(t.host, {"Space", "\"ANA\"", "Enter"});
    try {
      t.run();
    } catch (const PhaseCounter::Enough&) {
    }
    EXPECT_EQ(t.g.s.ship(Side::left).name, c.left) << c.sides;
    EXPECT_EQ(t.g.s.ship(Side::right).name, c.right) << c.sides;
    EXPECT_NE(t.g.s.turn, Turn::none) << "registration finished";
  }
}

TEST(Computer, AtAPersonsPaceItWaitsWithoutReadingAndEscapeStillEnds) {
  OfficerGame o(computer_setup(3, {kOfficer, kOfficer}, true, 12 * 3600.0), 0);
  TestGame& t = o.t;
  keys(t.host, {"idle:300", "Esc", "idle:100"});
  EXPECT_EQ(t.run(), Ended::program) << "Escape led to the quit sequence";
  EXPECT_EQ(t.g.s.ship(Side::left).name, "ANDROIDE");
  // At most one look at the keyboard per read of the game: the pauses between keys read nothing.
  EXPECT_LE(t.host.polls(), o.counter.reads);
  EXPECT_GE(t.host.polls() + 1, o.counter.reads);
  EXPECT_LT(o.counter.reads, 402u) << "Escape was acted on soon";
  // Typed at a person's pace: two names of eight letters take seconds, not milliseconds.
  EXPECT_GT(t.host.now(), 4.0);
}

TEST(Computer, TwoComputersInTheWindowStartAgainAtTheEndMenu) {
  OfficerGame o(computer_setup(3, {kAce, kAce}, true, 12 * 3600.0), 2);
  keys(o.t.host, {"idle:10000000"});
  EXPECT_THROW(o.t.run(), PhaseCounter::Enough);
  EXPECT_EQ(o.counter.end_menus, 1);
}

// A few whole games in the quick suite; the soak plays two hundred.
TEST(Computer, EveryShotEndsWhereItsTraceSaid) {
  for (double clock : {9 * 3600.0, 15 * 3600.0 + 321.5}) {
    const DuelReport r = play_duel(kAce, kOfficer, clock);
    EXPECT_TRUE(r.ended);
    EXPECT_GT(r.shots, 5);
    EXPECT_EQ(r.mispredicted, 0) << "of " << r.shots;
    EXPECT_FALSE(r.tank_dry);
  }
}

// A person pressing anything at all, the restart question and the history page included,
// against an officer: the game goes on until the keys run out (or a restart's first name of one
// space ends it).
TEST(Computer, APersonsRandomKeysNeverUpsetTheOfficer) {
  const char* const tokens[] = {"Space", "Enter", "Up",     "Down",   "Left",  "Right",
                                "\"e\"", "\"r\"", "\"s\"",  "\"n\"",  "\"x\"", "\"h\"",
                                "\".\"", "\",\"", "idle:3", "Insert", "\"a\""};
  for (unsigned seed : {1u, 2u, 3u}) {
    const int level = seed == 2 ? kCadet : kAce;
    OfficerGame o(computer_setup(seed == 3 ? 1 : 2, {level, level}, false, 12 * 3600.0), 0);
    std::string script = "Space \"ANA\" Enter";
    unsigned state = seed;
    for (int i = 0; i < 4000; ++i) {
      state = state * 1103515245u + 12345u;
      script += " ";
      script += tokens[(state >> 16) % std::size(tokens)];
    }
    keys(o.t.host, {script});
    EXPECT_NE(o.t.run(), Ended::max_polls) << seed;
  }
}

// Below the top level the officer aims from its own picture: no shot of its games is flown by
// the game's rule before it is fired. The ace's search does trace.
TEST(Computer, BelowTheTopLevelItNeverTracesAShot) {
  struct Case {
    int left, right;
    double clock;
  } cases[] = {{kBeginner, kCadet, 9 * 3600.0},
               {kOfficer, kVeteran, 14 * 3600.0 + 77.7},
               {kVeteran, kCadet, 20 * 3600.0 + 5.1},
               {kAce, kVeteran, 9 * 3600.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + " against " + std::to_string(c.right));
    OfficerGame o(computer_setup(3, {c.left, c.right}, false, c.clock), 0);
    const std::uint64_t before = trace_shot_calls();
    o.t.run();
    EXPECT_EQ(o.t.g.waiting_in, Reading::end_menu) << "the game was played to its end";
    if (std::max(c.left, c.right) < kAce)
      EXPECT_EQ(trace_shot_calls(), before);
    else
      EXPECT_GT(trace_shot_calls(), before);
  }
}

// The side of a person who never moves, never turns, never raises a shield and fires level at
// every turn, answering whatever else the game asks with the space bar (and No to a restart).
class StillPlayer {
 public:
  explicit StillPlayer(TestGame& t) : g_(t.g) {
    t.host.set_script_feed([this](HeadlessHost& host) { return next_key(host); });
  }

 private:
  bool next_key(HeadlessHost& host) {
    const Reading op = g_.waiting_in;
    reads_in_op_ = op == op_ ? reads_in_op_ + 1 : 0;
    op_ = op;
    switch (op) {
      case Reading::register_left:
      case Reading::register_right:
        host.type_text("ANA");
        host.type_key(Key(1, kEnter));
        return true;
      case Reading::key_loop:
        host.type_key(Key(1, kEnter));
        return true;
      case Reading::ask_restart:
        host.type_key("N");
        return true;
      case Reading::end_menu:
        return false;
      case Reading::title_screen:
      case Reading::space_attack:  // the alarm's space bar; then the attacker passes
      case Reading::score_hit:     // after the flush of waiting spaces
      case Reading::lose_promotion:
      case Reading::end_of_game:
        if (reads_in_op_ == 1)
          host.type_key(" ");
        else
          host.idle_reads(1);
        return true;
      default:
        host.idle_reads(1);
        return true;
    }
  }
  const Game& g_;
  Reading op_ = Reading::none;
  int reads_in_op_ = 0;
};

// Counts the officer's shots in each battle.
class ShotsPerBattle : public KeyObserver {
 public:
  ShotsPerBattle(const Game& g, Side officer) : g_(g), officer_(officer) {}
  void key_read(const Key&) override {
    if (g_.waiting_in == Reading::battle_start) shots_ = 0;
    if (g_.last_shot.count == seen_) return;
    seen_ = g_.last_shot.count;
    if (g_.last_shot.side == officer_) most = std::max(most, ++shots_);
  }
  int most = 0;

 private:
  const Game& g_;
  Side officer_;
  std::uint64_t seen_ = 0;
  int shots_ = 0;
};

TEST(Computer, NoBattleOutlastsSixtyShotsAgainstAPlayerWhoNeverMoves) {
  constexpr double kClocks[] = {8 * 3600.0, 17 * 3600.0 + 431.9};
  for (int level = kLowestLevel; level <= kHighestLevel; ++level) {
    for (Side side : {Side::left, Side::right}) {
      // Each level and side in a game of its own, the scenes chosen by the game's own clock.
      const double clock = kClocks[(level + side_index(side)) % 2];
      SCOPED_TRACE("level " + std::to_string(level) + " on side " +
                   std::to_string(side_index(side) + 1) + " at " + std::to_string(clock));
      TestGame t(clock);
      ComputerOfficer officer(
          t.g, computer_setup(side == Side::left ? 1 : 2, {level, level}, false, clock));
      StillPlayer person(t);
      ShotsPerBattle shots(t.g, side);
      t.p.keyboard.set_source(&officer);
      t.p.keyboard.set_observer(&shots);
      EXPECT_EQ(t.run(), Ended::script);
      EXPECT_EQ(t.g.waiting_in, Reading::end_menu) << "the game was played to its end";
      EXPECT_LE(shots.most, 60);
    }
  }
}

TEST(Computer, ReplayToolRefusesBadComputerOptions) {
  const auto run = [](std::vector<std::string_view> args, std::string& told) {
    std::ostringstream out, err;
    const int code = run_replay(args, out, err);
    told = err.str();
    return code;
  };
  std::string told;
  for (const char* sides : {"0", "3", "Both"}) {
    EXPECT_EQ(run({"--computer", sides}, told), 2) << sides;
    EXPECT_EQ(told, "velixor-replay: bad value for --computer '" + std::string(sides) +
                        "' (1, 2 or both)\n");
  }
  // Read by the game program's own reader; only the refusal is worded the tool's way.
  struct Case {
    std::string_view level;
    std::optional<std::array<int, 2>> levels;  // nullopt: refused
  } cases[] = {{"1,5", {{1, 5}}}, {"5,1", {{5, 1}}}, {"3", {{3, 3}}}, {"0", {}}, {"6", {}},
               {"1,", {}},        {",2", {}},        {"1,2,3", {}},   {"x", {}}};
  for (const Case& c : cases) {
    const std::vector<std::string_view> args = {"--computer", "both", "--level", c.level};
    if (c.levels) {
      EXPECT_EQ(parse_replay_options(args).levels, *c.levels) << c.level;
      continue;
    }
    EXPECT_EQ(run(args, told), 2) << c.level;
    EXPECT_EQ(told, "velixor-replay: bad value for --level '" + std::string(c.level) +
                        "' (1 to 5, or L,R)\n");
  }
  struct Refusal {
    std::vector<std::string_view> args;
    std::string_view why;
  } refusals[] = {{{"--level", "3", "Space"}, kLevelWithoutComputer},
                  {{"--computer", "2", "--level", "1,5"}, kLevelPairWithoutBoth}};
  for (const Refusal& r : refusals) {
    EXPECT_EQ(run(r.args, told), 2);
    EXPECT_EQ(told, "velixor-replay: " + std::string(r.why) + "\n");
  }
}

}  // namespace
}  // namespace vx::test
