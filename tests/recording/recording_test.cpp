// A game recorded on a host whose clock runs its own way, as the window's does, and brought back:
// on the virtual clock of the replay, and played into another "window" with --play. Both must
// give the very game that was recorded: the same picture, state and tones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"
#include "core/game.h"
#include "host/headless/headless_host.h"
#include "platform/platform.h"
#include "replay/outputs.h"
#include "replay/replay.h"
#include "script/key_script.h"
#include "script/run.h"
#include "support/fifo.h"
#include "support/scratch_files.h"

namespace vx {
namespace {

// The window as far as a recording can tell: keys from a script, and a time of day hours away
// from any replay's virtual clock and running at another pace.
class WindowLikeHost : public HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  double time_of_day() override {
    ++readings;
    return std::fmod(HeadlessHost::time_of_day() + 5 * 3600 + 1.7 * now(), 86400.0);
  }
  int readings = 0;
};

// What a game left behind: its picture, its state, its tones without their start times.
struct Outcome {
  RunEnd end = RunEnd::program;
  Framebuffer screen{};
  std::string state;
  std::string tones;
  Reading waiting_in = Reading::none;
};

Outcome outcome_of(RunEnd end, const HeadlessHost& host, const Game& g) {
  Outcome o{end, host.framebuffer(), {}, {}, g.waiting_in};
  std::ostringstream state;
  write_state_json(state, g);
  o.state = state.str();
  for (const LoggedSound& s : host.sound_log())
    o.tones += s.cut ? "cut\n"
                     : std::to_string(s.sound.hz) + " " + std::to_string(s.sound.units) +
                           (s.sound.background ? " bg\n" : " fg\n");
  return o;
}

// A game on the host under a session: the platform and game on the heap, as the program has them.
Outcome play_session(HeadlessHost& host, SessionFiles files, std::ostream& err) {
  Session session(host, std::move(files), err);
  auto platform = std::make_unique<Platform>(session.host());
  session.attach(platform->keyboard);
  auto game = std::make_unique<Game>(*platform);
  const RunEnd end = run_to_end(*game);
  return outcome_of(end, host, *game);
}

Outcome replay_steps(const std::vector<ScriptStep>& steps, double clock) {
  auto host = std::make_unique<HeadlessHost>(clock);
  for (const ScriptStep& step : steps) add_to_script(*host, step);
  auto platform = std::make_unique<Platform>(*host);
  auto game = std::make_unique<Game>(*platform);
  const RunEnd end = run_to_end(*game);
  return outcome_of(end, *host, *game);
}

void expect_same_game(const Outcome& got, const Outcome& recorded) {
  EXPECT_EQ(got.end, RunEnd::script);
  EXPECT_TRUE(got.screen == recorded.screen) << "the last pictures differ";
  EXPECT_EQ(got.state, recorded.state);
  EXPECT_EQ(got.tones, recorded.tones);
}

void keys(HeadlessHost& host, std::string_view script) {
  for (const ScriptStep& step : parse_script(script)) add_to_script(host, step);
}

// Names, moves and turns, a shield, the restart question answered N, shots, the space bar for
// whatever a hit or an attack asks.
constexpr std::string_view kPlayed =
    "idle:30 Space \"ANA\" Enter \"BETO\" Enter idle:3 \".\" \".\" Up Left*3 \"e\" \"r\" idle:2 "
    "\"n\" Enter idle:5 Space idle:3 \",\" Down Right*2 Enter idle:5 Space idle:2 Up Right "
    "\"e\" Enter idle:4 Space idle:40";

class RecordedGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    path_ = new std::string(scratch("recorded_game.keys"));
    auto host = std::make_unique<WindowLikeHost>(15 * 3600.0);
    keys(*host, kPlayed);
    SessionFiles files;
    files.record.emplace(*path_);
    std::ostringstream err;
    recorded_ = new Outcome(play_session(*host, std::move(files), err));
    reads_ = host->polls() - 1;  // the last poll found the script used up
    readings_ = host->readings;
    errors_ = new std::string(err.str());
  }
  static void TearDownTestSuite() {
    std::filesystem::remove(*path_);
    delete path_;
    delete recorded_;
    delete errors_;
  }

  static std::string* path_;
  static Outcome* recorded_;
  static std::string* errors_;
  static std::uint64_t reads_;
  static int readings_;
};

std::string* RecordedGame::path_ = nullptr;
Outcome* RecordedGame::recorded_ = nullptr;
std::string* RecordedGame::errors_ = nullptr;
std::uint64_t RecordedGame::reads_ = 0;
int RecordedGame::readings_ = 0;

TEST_F(RecordedGame, ReplaysExactlyOnTheVirtualClock) {
  EXPECT_EQ(*errors_, "");
  ASSERT_GE(readings_, 5) << "the game read its clock while it was recorded";
  const std::vector<ScriptStep> steps = parse_script(slurp(*path_));
  ASSERT_FALSE(steps.empty());
  ASSERT_EQ(steps.front().kind, ScriptStep::Kind::header);
  expect_same_game(replay_steps(steps, 3 * 3600.0), *recorded_);

  // The pinned readings are what carries the game: without them it is another one.
  std::vector<ScriptStep> unpinned;
  for (const ScriptStep& step : steps)
    if (step.kind != ScriptStep::Kind::pin) unpinned.push_back(step);
  const Outcome other = replay_steps(unpinned, 3 * 3600.0);
  EXPECT_NE(other.state, recorded_->state);
}

TEST_F(RecordedGame, TheReplayToolReadsItAsItIs) {
  const std::string state = scratch("recorded_game_state.json");
  std::vector<std::string_view> args = {"--clock", "01:02:03", "--keys", *path_, "--state", state};
  std::ostringstream out, err;
  ASSERT_EQ(run_replay(args, out, err), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(slurp(state), recorded_->state);
  std::filesystem::remove(state);
}

TEST_F(RecordedGame, PlaysBackThenHandsTheKeyboardToThePlayer) {
  struct Case {
    std::string player;  // what the player types meanwhile and after
    Reading waiting_in;
  } cases[] = {
      // Escape during the playback would start the quit sequence: it is dropped.
      {"Esc idle:" + std::to_string(reads_ - 1) + " idle:5", recorded_->waiting_in},
      // The first key after the end is the player's: R asks the restart question.
      {"idle:" + std::to_string(reads_) + " \"r\"", Reading::ask_restart},
  };
  for (const Case& c : cases) {
    auto host = std::make_unique<WindowLikeHost>(20 * 3600.0);
    keys(*host, c.player);
    SessionFiles files;
    files.play = read_play_file(*path_);
    ASSERT_EQ(files.play->error, "");
    std::ostringstream err;
    const Outcome played = play_session(*host, std::move(files), err);
    EXPECT_EQ(played.waiting_in, c.waiting_in) << c.player;
    if (c.waiting_in == recorded_->waiting_in) expect_same_game(played, *recorded_);
    EXPECT_EQ(host->readings, 0) << "every reading of the clock came from the recording";
    EXPECT_NE(err.str().find("has been played to its end; the keyboard takes over"),
              std::string::npos)
        << err.str();
  }
}

// A named pipe can be read only once, yet it is checked whole before it plays, as a file is.
TEST_F(RecordedGame, PlaysFromANamedPipeAsFromItsFile) {
  const std::string recording = slurp(*path_);
  for (const bool bad : {false, true}) {
    ScratchFifo fifo("game.keys");
    ASSERT_FALSE(fifo.path().empty());
    FifoWriter writer(fifo.path(), bad ? recording + "at:99 Entr\n" : recording);
    SessionFiles files;
    files.play = read_play_file(fifo.path());
    if (bad) {
      EXPECT_NE(files.play->error.find("bad token 'Entr'"), std::string::npos) << files.play->error;
      continue;
    }
    ASSERT_EQ(files.play->error, "");
    auto host = std::make_unique<WindowLikeHost>(20 * 3600.0);
    keys(*host, "idle:" + std::to_string(reads_ - 1) + " idle:5");
    std::ostringstream err;
    expect_same_game(play_session(*host, std::move(files), err), *recorded_);
  }
}

TEST_F(RecordedGame, ACutRecordingPlaysUpToItsLastWholeLine) {
  std::string text = slurp(*path_);
  const std::size_t last_line = text.rfind('\n', text.size() - 2) + 1;
  const std::string cut_path = scratch("cut_game.keys");
  std::ofstream(cut_path, std::ios::binary) << text.substr(0, last_line + 4);

  std::vector<std::string_view> args = {"--keys", cut_path};
  std::ostringstream out, err;
  EXPECT_EQ(run_replay(args, out, err), 0) << err.str();
  EXPECT_NE(err.str().find("is unfinished"), std::string::npos) << err.str();

  // --play plays it as the tool does: the same game as the file without its cut line.
  const std::string whole_path = scratch("whole_lines.keys");
  std::ofstream(whole_path, std::ios::binary) << text.substr(0, last_line);
  const auto played = [](const std::string& path, std::string& told) {
    auto host = std::make_unique<WindowLikeHost>(20 * 3600.0);
    SessionFiles files;
    files.play = read_play_file(path);
    EXPECT_EQ(files.play->error, "");
    std::ostringstream err;
    Outcome outcome = play_session(*host, std::move(files), err);
    told = err.str();
    return outcome;
  };
  std::string told_cut, told_whole;
  const Outcome cut = played(cut_path, told_cut), whole = played(whole_path, told_whole);
  EXPECT_TRUE(cut.screen == whole.screen);
  EXPECT_EQ(cut.state, whole.state);
  EXPECT_EQ(cut.tones, whole.tones);
  EXPECT_NE(told_cut.find("velixor: warning: the last line of recording '" + cut_path +
                          "' is unfinished"),
            std::string::npos)
      << told_cut;
  EXPECT_EQ(told_whole.find("warning"), std::string::npos) << told_whole;
  std::filesystem::remove(cut_path);
  std::filesystem::remove(whole_path);
}

// A full disk, or a pipe whose reader has gone: the game never dies of a write.
TEST(Recording, AFailingDiskIsToldOnceAndTheGameGoesOn) {
  auto plain = std::make_unique<WindowLikeHost>(15 * 3600.0);
  keys(*plain, kPlayed);
  const Outcome unrecorded = play_session(*plain, {}, std::cerr);

  int ends[2] = {-1, -1};
  ASSERT_EQ(::pipe(ends), 0);
  const std::string pipe_path = "/dev/fd/" + std::to_string(ends[1]);
  struct Case {
    std::string path, why;
  } cases[] = {{"/dev/full", "No space left on device"}, {pipe_path, "Broken pipe"}};
  for (const Case& c : cases) {
    if (!std::filesystem::exists(c.path)) continue;  // no /dev/full here
    auto host = std::make_unique<WindowLikeHost>(15 * 3600.0);
    keys(*host, kPlayed);
    SessionFiles files;
    files.record.emplace(c.path);
    ASSERT_TRUE(files.record->open()) << files.record->error();
    if (c.path == pipe_path) ::close(ends[0]);  // the reader goes away
    std::ostringstream err;
    const Outcome recorded = play_session(*host, std::move(files), err);
    expect_same_game(recorded, unrecorded);
    const std::string told = err.str();
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("the recording '" + c.path + "' stops here (" + c.why + ")"),
              std::string::npos)
        << told;
  }
  ::close(ends[1]);
}

// A file that holds something is kept unless the player says to replace it; a named pipe with
// no reader is told at once rather than waited on; what is not a regular file is written as it
// is.
TEST(Recording, WhereARecordingMayGoIsSettledBeforeTheGameStarts) {
  ScratchFifo fifo("no_reader.keys");
  ASSERT_FALSE(fifo.path().empty());
  const std::string full = scratch("holds_a_game.keys"), empty = scratch("empty.keys");
  constexpr std::string_view kGame = "recording:1\nat:1 Space\n";
  struct Case {
    std::string path;
    bool overwrite;
    std::string error;  // its start; empty: the file is used
    std::size_t size_after;
  } cases[] = {
      {full, false,
       "the recording '" + full + "' would replace a file that is not empty (23 bytes); --force",
       kGame.size()},
      {full, true, "", 0},
      {empty, false, "", 0},
      {fifo.path(), false,
       "cannot create the recording '" + fifo.path() +
           "': No such device or address (a named pipe with no reader)",
       0},
      {"/dev/null", false, "", 0},
  };
  ::alarm(60);  // a named pipe's open that waits for a reader ends the test
  for (const Case& c : cases) {
    std::ofstream(full, std::ios::binary) << kGame;
    std::ofstream(empty, std::ios::binary).close();
    std::string error;
    const std::optional<SessionFiles> files = open_session_files("", c.path, error, c.overwrite);
    EXPECT_EQ(files.has_value(), c.error.empty()) << c.path;
    EXPECT_EQ(error.find(c.error), 0u) << error;
    if (c.path == full || c.path == empty) {
      EXPECT_EQ(std::filesystem::file_size(c.path), c.size_after) << c.path << " " << c.overwrite;
    }
  }
  ::alarm(0);
  std::filesystem::remove(full);
  std::filesystem::remove(empty);
}

TEST(Recording, FilesThatCannotBeUsedAreNamedBeforeTheGameStarts) {
  const std::string dir = scratch("");
  std::ofstream(dir + "bad_token.keys") << "recording:1\nat:1 Space\n\nat:2 Entr\n";
  struct Case {
    std::string play, record, error;
  } cases[] = {
      {dir + "no_such.keys", "", "cannot read '" + dir + "no_such.keys'"},
      {dir + "bad_token.keys", "", dir + "bad_token.keys:4: bad token 'Entr'"},
      {"", dir + "no_such_dir/out.keys", "cannot create the recording '" + dir + "no_such_dir"},
      // Read as it is played, with no more held than a line.
      {::testing::TempDir(), "", "cannot read '" + ::testing::TempDir() + "': is a directory"},
      {"/dev/zero", "", "cannot read '/dev/zero': line 1 is longer than 1048576 bytes"},
      {dir + "no_ends.keys", "",
       "cannot read '" + dir + "no_ends.keys': line 2 is longer than 1048576 bytes"},
  };
  std::ofstream(dir + "no_ends.keys") << "Space\n" << std::string(kMaxLineLength + 1, ' ');
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(open_session_files(c.play, c.record, error));
    EXPECT_EQ(error.find(c.error), 0u) << error;
  }
  std::string error;
  EXPECT_TRUE(open_session_files("", "", error));
  std::filesystem::remove(dir + "bad_token.keys");
  std::filesystem::remove(dir + "no_ends.keys");
}

// The window knows how late the game woke from its last wait; a session in between passes that on,
// or every tone queued after a late wake-up would push the whole schedule back.
TEST(Recording, TheSessionPassesTheWindowsDeadlineOn) {
  struct LateWindow : HeadlessHost {
    LateWindow() : HeadlessHost(0) {}
    double due() override { return 1.25; }
  } window;
  std::string error;
  std::optional<SessionFiles> files = open_session_files("", "", error);
  ASSERT_TRUE(files);
  Session session(window, std::move(*files), std::cerr);
  EXPECT_EQ(session.host().due(), 1.25);
}

}  // namespace
}  // namespace vx
