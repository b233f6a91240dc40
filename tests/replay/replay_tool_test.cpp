/*
 * Runs the replay tool in-process through run_replay, with argument lists in place of a command
 * line, and judges each run by its exit code, its two text streams and the files it leaves. The
 * ReplayOptions tests call the parsers directly; the ReplayTool tests go through the replay
 * helper, whose Outcome they inspect. Key files are written to a temporary directory before a run,
 * and outputs are read back with slurp after it. The codes told apart are 0 for a run that came to
 * its end, 1 for an output that cannot be written, 2 for bad input and 3 for a run cut by the poll
 * limit.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "replay/outputs.h"
#include "replay/replay.h"
#include "script/key_script.h"
#include "support/fifo.h"
#include "support/game_fixture.h"
#include "support/whole_game.h"

namespace vx {
namespace {

struct Outcome {
  int exit_code;
  std::string out, err;
  // Drops one closing newline, then takes what follows the last newline left: "a\nended: script
  // 1.000\n" gives "ended: script 1.000". Text without a newline comes back whole, and empty
  // output gives an empty string.
  std::string last_line() const {
    std::string s = out;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s.substr(s.rfind('\n') == std::string::npos ? 0 : s.rfind('\n') + 1);
  }
};

// The arguments are views, so the strings behind them must outlive the call; temporaries written
// inside the call expression do, as they last until it ends.
Outcome replay(std::vector<std::string_view> args) {
  std::ostringstream out, err;
  int code = run_replay(args, out, err);
  return {code, out.str(), err.str()};
}

// Binary mode keeps every byte as written, so outputs can be compared exactly. A file that cannot
// be opened reads as an empty string, not as an error, so a test comparing two files must first
// know that one has content.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The fraction is optional: 08:15:30.25 is 28800 + 900 + 30.25 = 29730.25 seconds. Each field
// needs two digits and its own range, so 24:00:00 is refused rather than wrapped to 0, and a dot
// with no digits or with ten of them is refused too.
TEST(ReplayOptions, ClockTexts) {
  EXPECT_EQ(parse_clock("00:00:00"), 0);
  EXPECT_EQ(parse_clock("12:00:00"), 43200);
  EXPECT_EQ(parse_clock("23:59:59"), 86399);
  EXPECT_DOUBLE_EQ(parse_clock("08:15:30.25"), 8 * 3600 + 15 * 60 + 30.25);
  for (const char* bad : {"24:00:00", "12:60:00", "12:00:60", "1:00:00", "12:00", "12:00:00.",
                          "12:00:00,5", "12-00-00", "12:00:00.1234567890", "ab:cd:ef", ""})
    EXPECT_THROW(parse_clock(bad), BadOption) << bad;
}

TEST(ReplayOptions, OptionsAndTokensInAnyOrder) {
  // Options stand between tokens on purpose: each takes the argument after it, and what remains
  // must keep its order and its quotes. --keys is given twice because its files add up in order
  // instead of the last one winning.
  std::vector<std::string_view> args = {"Space",       "--clock", "08:00:00", "--keys", "a.keys",
                                        "\"ANA\"",     "--keys",  "b.keys",   "--png",  "s.png",
                                        "--max-polls", "500",     "Enter"};
  ReplayOptions o = parse_replay_options(args);
  EXPECT_EQ(o.clock, 8 * 3600);
  EXPECT_EQ(o.key_files, (std::vector<std::string>{"a.keys", "b.keys"}));
  EXPECT_EQ(o.max_polls, 500u);
  EXPECT_EQ(o.png, "s.png");
  EXPECT_EQ(o.tokens, (std::vector<std::string_view>{"Space", "\"ANA\"", "Enter"}));
}

TEST(ReplayTool, BadOptionsAndTokensExitWithTwoAndNameTheCulprit) {
  // The first message includes the tool's own prefix; the others leave it out, as the check looks
  // for the text anywhere in err. idle:20000000 has the right form but too large a count, and "-3"
  // shows that an argument after --max-polls is taken as its value even with a leading dash.
  struct Case {
    std::vector<std::string_view> args;
    std::string message;
  } cases[] = {
      {{"Space", "Entr"}, "velixor-replay: bad token 'Entr'"},
      {{"idle:20000000"}, "bad token 'idle:20000000'"},
      {{"--frobnicate"}, "bad option '--frobnicate'"},
      {{"--png"}, "option '--png' needs a value"},
      {{"--clock", "25:00:00"}, "bad value for --clock '25:00:00'"},
      {{"--max-polls", "-3"}, "bad value for --max-polls '-3'"},
      {{"--keys", "no/such/file.keys"},
       "cannot read key file 'no/such/file.keys': No such file or directory"},
      {{"--keys", "."}, "cannot read key file '.': is a directory"},
  };
  for (const Case& c : cases) {
    Outcome r = replay(c.args);
    EXPECT_EQ(r.exit_code, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// Whatever is wrong with a key file, the tool says which file and why in one line, and exits 2.
TEST(ReplayTool, AKeyFileThatCannotBeReadIsOneLineAndExitTwo) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes running at the same time out of each other's
  // files.
  const fs::path dir =
      fs::temp_directory_path() / ("velixor_unreadable_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string no_ends = (dir / "no_ends.keys").string();
  // Six bytes of "Space " plus kMaxLineLength more make a line six bytes over the limit, with no
  // newline at all. The expected message spells the limit out as 1048576, so changing the constant
  // means changing the texts below.
  std::ofstream(no_ends, std::ios::binary) << "Space " << std::string(kMaxLineLength, 'x');
  const std::string locked = (dir / "locked.keys").string();
  std::ofstream(locked) << "Space\n";
  // The permissions go after the file has been written, since its owner could not open it for
  // writing afterwards.
  fs::permissions(locked, fs::perms::none);
  struct Case {
    std::string file, message;
  } cases[] = {
      {dir.string(), "cannot read key file '" + dir.string() + "': is a directory"},
      {(dir / "none.keys").string(),
       "cannot read key file '" + (dir / "none.keys").string() + "': No such file or directory"},
      {no_ends, "cannot read key file '" + no_ends + "': line 1 is longer than 1048576 bytes"},
      {"/dev/zero", "cannot read key file '/dev/zero': line 1 is longer than 1048576 bytes"},
      {locked, "cannot read key file '" + locked + "': Permission denied"},
  };
  for (const Case& c : cases) {
    if (c.file == locked && geteuid() == 0) continue;  // root reads it all the same
    // Skips /dev/zero where the system has none; the prefix test keeps none.keys, which is meant
    // to be missing, in the run. /dev/zero has neither newline nor end, so a reader without a line
    // limit would not return from it.
    if (!fs::exists(c.file) && c.file.starts_with("/dev/")) continue;
    Outcome r = replay({"--keys", c.file});
    EXPECT_EQ(r.exit_code, 2) << c.file;
    EXPECT_EQ(r.err, "velixor-replay: " + c.message + "\n");
    EXPECT_EQ(r.out, "");
  }
  // Deleting the locked file needs rights on its directory, not on the file, so its permissions
  // need not be restored.
  fs::remove_all(dir);
}

// A script that can be read only once (a pipe, a named pipe) is checked and played whole all the
// same, from a copy that is gone when the run is.
TEST(ReplayTool, AScriptThroughAPipeIsPlayedWhole) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("velixor_piped_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string script = "Space \"ANA\" Enter \"BETO\" Enter idle:2 Right*3 Enter idle:9\n";
  const std::string keys = (dir / "duel.keys").string(), state = (dir / "state.json").string();
  std::ofstream(keys) << script;
  // The run from an ordinary file sets the yardstick: its state is what each one-time source must
  // reproduce.
  ASSERT_EQ(replay({"--keys", keys, "--state", state}).exit_code, 0);
  const std::string played = slurp(state);
  // Without this check an empty or early state could match another equally empty one, and the
  // comparisons below would prove nothing.
  ASSERT_NE(played.find("\"BETO\""), std::string::npos);

  const char* tmpdir = std::getenv("TMPDIR");
  // Copied because setenv may invalidate the text that getenv pointed to.
  const std::string saved_tmpdir = tmpdir ? tmpdir : "";
  // Temporary files are sent to a directory of their own, so that a copy found there later comes
  // from these runs.
  const fs::path copies = dir / "copies";
  fs::create_directories(copies);
  ::setenv("TMPDIR", copies.c_str(), 1);
  for (const std::string way : {"pipe", "fifo", "bad fifo"}) {
    // Removes the previous round's state, which could otherwise pass for this round's, and which
    // would break the check that the bad script writes none.
    fs::remove(state);
    const std::string text = way == "bad fifo" ? script + "Entr\n" : script;
    int ends[2] = {-1, -1};
    std::string path;
    // Declared before the writer, so it is destroyed after it: the FIFO is still there while the
    // writer shuts down.
    std::optional<ScratchFifo> fifo;
    std::optional<FifoWriter> writer;
    if (way == "pipe") {
      ASSERT_EQ(::pipe(ends), 0);
      // The script is a few dozen bytes and fits in the pipe's buffer, so the write returns
      // although nobody reads yet. Closing the write end next gives the reader an end of file;
      // left open, it would keep the reader waiting.
      ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
      ::close(ends[1]);
      // This path names the read end by its number within this same process, so that end must stay
      // open until the run is over.
      path = "/dev/fd/" + std::to_string(ends[0]);
    } else {
      fifo.emplace("keys");
      ASSERT_FALSE(fifo->path().empty());
      writer.emplace(fifo->path(), text);
      path = fifo->path();
    }
    const Outcome r = replay({"--keys", path, "--state", state});
    if (way == "bad fifo") {
      EXPECT_EQ(r.exit_code, 2) << way;
      EXPECT_NE(r.err.find("bad token 'Entr'"), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(state));
    } else {
      EXPECT_EQ(r.exit_code, 0) << way << ": " << r.err;
      EXPECT_EQ(slurp(state), played) << way;
    }
    // Looks for the copies' name prefix alone, so other files in the directory do not fail the
    // test. The bad script is checked as well: its copy has to go even though the run is refused.
    for (const fs::directory_entry& left : fs::directory_iterator(copies))
      EXPECT_FALSE(left.path().filename().string().starts_with("velixor-keys-"))
          << way << ": the copy is left behind";
    if (ends[0] >= 0) ::close(ends[0]);
  }
  // The old pointer serves here as a yes or no, telling a variable that was unset from one to be
  // put back.
  if (tmpdir)
    ::setenv("TMPDIR", saved_tmpdir.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  fs::remove_all(dir);
}

// A key file is read as the game goes, yet checked whole first: a bad token at its very end
// stops the run before anything is written.
TEST(ReplayTool, ABadTokenAnywhereInAKeyFileStopsTheRunBeforeItStarts) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "velixor_replay_bad_late_token";
  fs::create_directories(dir);
  const std::string keys = (dir / "late.keys").string(), png = (dir / "s.png").string();
  {
    // The inner block closes the stream before the run, so that the last buffered lines are on
    // disk when the tool reads them.
    std::ofstream file(keys);
    for (int i = 0; i < 5000; ++i) file << "Right idle:3\n";
    file << "Entr\n";
  }
  Outcome r = replay({"--keys", keys, "--png", png});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "velixor-replay: " + keys +
                       ":5001: bad token 'Entr': not a key name, a quoted text or idle:N\n");
  EXPECT_FALSE(fs::exists(png));
  fs::remove_all(dir);
}

// Some editors open a file with a byte-order mark: it is no token, in a script or a recording.
TEST(ReplayTool, AByteOrderMarkAtAFilesStartIsSkipped) {
  const std::string dir = ::testing::TempDir();
  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // when its name is returned. Names are appended straight to dir, which ends with a separator.
  const auto file_with = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir + name, std::ios::binary) << text;
    return dir + name;
  };
  const std::string bom(kByteOrderMark);
  EXPECT_EQ(replay({"--keys", file_with("bom.keys", bom + "Space idle:5\n")}).exit_code, 0);
  const std::string bad = file_with("bom_bad.keys", bom + "Entr\n");
  EXPECT_EQ(
      replay({"--keys", bad}).err,
      "velixor-replay: " + bad + ":1: bad token 'Entr': not a key name, a quoted text or idle:N\n");
  // Still a recording, so its cut last line is left out with a warning.
  const Outcome cut =
      replay({"--keys", file_with("bom_cut.keys", bom + "recording:1\nat:1 idle:5\nat:2 Ent")});
  EXPECT_EQ(cut.exit_code, 0) << cut.err;
  EXPECT_NE(cut.err.find("is unfinished"), std::string::npos) << cut.err;
}

// A file saved with CR LF or with a CR alone at its lines' ends plays as the same file with LF:
// a comment ends at its line, a recording is whole, and a bad token is named on its line.
TEST(ReplayTool, EveryLineEndEndsALine) {
  const std::string dir = ::testing::TempDir();
  const std::string recording =
      "recording:1 # a comment\nstart:08:00:00\nat:1 Space\n# a line of comment\n"
      "at:2 \"ANA\" Enter idle:3\n";
  std::string expected_out;
  // LF comes first, so its output becomes the one that the other two line ends must match.
  for (const std::string line_end : {"\n", "\r\n", "\r"}) {
    std::string text = recording;
    // Steps over the whole replacement. With a step of 1, the LF inside a new CR LF would be found
    // and replaced again without end.
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += line_end.size())
      text.replace(at, 1, line_end);
    const std::string path = dir + "line_ends.keys";
    std::ofstream(path, std::ios::binary) << text;
    const Outcome good = replay({"--keys", path});
    EXPECT_EQ(good.exit_code, 0);
    EXPECT_EQ(good.err, "");
    if (expected_out.empty()) expected_out = good.out;
    EXPECT_EQ(good.out, expected_out);

    std::ofstream(path, std::ios::binary) << text << "Space" << line_end << "Entr" << line_end;
    EXPECT_EQ(replay({"--keys", path}).err,
              "velixor-replay: " + path +
                  ":7: bad token 'Entr': not a key name, a quoted text or idle:N\n");
  }
  EXPECT_EQ(expected_out.substr(0, 7), "ended: ");
}

// A header is a header only at a file's head, or at the head of a script given whole on the
// command line; anywhere else it is a bad token.
TEST(ReplayTool, TheRecordingHeaderStandsOnlyAtAScriptsHead) {
  const std::string keys = ::testing::TempDir() + "header_first.keys";
  std::ofstream(keys, std::ios::binary) << "Space idle:3\n";
  // A header split into its own argument and one inside a longer argument are treated alike. As
  // soon as --keys is present, a header on the command line is refused on either side of it.
  struct Case {
    std::vector<std::string_view> args;
    int exit_code;
  } const cases[] = {
      {{"recording:1", "Space"}, 0},        {{"recording:1 Space idle:3"}, 0},
      {{"Space", "recording:1"}, 2},        {{"Space recording:1"}, 2},
      {{"--keys", keys, "recording:1"}, 2}, {{"recording:1", "--keys", keys}, 2},
  };
  for (const Case& c : cases) {
    const Outcome r = replay(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args[0] << " " << c.args[1];
    if (c.exit_code == 2) {
      EXPECT_NE(r.err.find("bad token 'recording:1': the recording header must be the first token"),
                std::string::npos)
          << r.err;
    }
  }
}

// The tones go to their file as the game queues them; the file holds what the host's own log
// would have held.
TEST(ReplayTool, TonesStreamedToTheirFileAreTheWholeLog) {
  const std::vector<std::string_view> script = {"Space", "\"ANA\"", "Enter", "\"BETO\"",
                                                "Enter", "idle:2",  "Enter", "idle:10"};
  // The reference game runs on the test host and keeps its log in memory. Neither side is given a
  // clock, so the match rests on both defaults leading to the same tones.
  test::TestGame t;
  test::keys(t.host,
             {"Space", "\"ANA\"", "Enter", "\"BETO\"", "Enter", "idle:2", "Enter", "idle:10"});
  t.run();
  std::ostringstream expected;
  write_sound_log(expected, t.host.sound_log());
  // Proves that the log reaches the shot, so that two nearly empty logs cannot pass as equal.
  ASSERT_GT(t.host.sound_log().size(), 50u) << "the shot sounds";

  const std::string tones =
      (std::filesystem::temp_directory_path() / "velixor_streamed.tones").string();
  std::vector<std::string_view> args = script;
  args.push_back("--tones");
  args.push_back(tones);
  Outcome r = replay(args);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(slurp(tones), expected.str());
  std::filesystem::remove(tones);
}

TEST(ReplayTool, HelpNamesEveryOption) {
  Outcome r = replay({"--help"});
  EXPECT_EQ(r.exit_code, 0);
  for (const char* option :
       {"--clock", "--keys", "--max-polls", "--png", "--text", "--state", "--tones", "--help"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST(ReplayTool, EachWayARunEnds) {
  Outcome script = replay({"idle:5"});
  EXPECT_EQ(script.exit_code, 0) << script.err;
  EXPECT_TRUE(script.last_line().starts_with("ended: script ")) << script.out;

  // Cut short, the run did not reach the end of its script: it must not pass for one that did.
  Outcome polls = replay({"--max-polls", "10", "idle:100"});
  // The limit of 10 polls runs out well inside idle:100, and code 3 lets a caller tell this from a
  // finished script.
  EXPECT_EQ(polls.exit_code, 3) << polls.err;
  EXPECT_TRUE(polls.last_line().starts_with("ended: max-polls ")) << polls.out;

  // A first name of one space ends the program.
  Outcome program = replay({"Space", "\" \"", "Enter"});
  EXPECT_EQ(program.exit_code, 0) << program.err;
  EXPECT_TRUE(program.last_line().starts_with("ended: program ")) << program.out;

  // Virtual time with three decimals; the same script gives the same time.
  const std::string& line = script.last_line();
  // Takes the text after the last space: from "ended: script 0.275" it is "0.275", whose fourth
  // character from the end is the dot.
  std::string seconds = line.substr(line.rfind(' ') + 1);
  // One digit, a dot and three decimals make five characters, the shortest form possible.
  // Asserting it first keeps size() - 4 from wrapping below zero.
  ASSERT_GE(seconds.size(), 5u);
  EXPECT_EQ(seconds[seconds.size() - 4], '.');
  EXPECT_EQ(replay({"idle:5"}).last_line(), line);
}

TEST(ReplayTool, WritesEveryOutputAndReadsKeyFiles) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "velixor_replay_tool_test";
  fs::create_directories(dir);
  const std::string keys = (dir / "names.keys").string();
  // Has a comment on a line of its own and one after tokens; neither may reach the game as keys.
  std::ofstream(keys) << "# registration\nSpace \"ANA MARIA\" Enter  # first player\n";
  const std::string png = (dir / "s.png").string(), text = (dir / "s.txt").string(),
                    state = (dir / "s.json").string(), tones = (dir / "s.tones").string();

  // The file registers the first player and the command line the second, so both names appear in
  // the state only if the two sources are joined into one script.
  Outcome r = replay({"--keys", keys, "--png", png, "--text", text, "--state", state, "--tones",
                      tones, "--clock", "08:15:00", "\"BETO\"", "Enter"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.last_line().starts_with("ended: ")) << r.out;

  // A PNG file opens with one non-text byte followed by these three letters.
  EXPECT_EQ(slurp(png).substr(1, 3), "PNG");
  std::string grid = slurp(text);
  // One newline for each of the 30 text rows, the last row included.
  EXPECT_EQ(std::count(grid.begin(), grid.end(), '\n'), 30);
  std::string json = slurp(state);
  EXPECT_NE(json.find(R"("name": "ANA MARIA")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("name": "BETO")"), std::string::npos);
  // The closing quote is left out so that whatever follows the minutes does not matter.
  EXPECT_NE(json.find(R"("start_clock": "08:15)"), std::string::npos);
  EXPECT_NE(json.find(R"("waiting_in": )"), std::string::npos);
  EXPECT_TRUE(fs::exists(tones));

  // The directory "missing" was not created, so opening the output fails; that is code 1, apart
  // from the 2 of bad input.
  Outcome unwritable = replay({"--text", (dir / "missing" / "s.txt").string(), "idle:1"});
  EXPECT_EQ(unwritable.exit_code, 1);
  EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vx
