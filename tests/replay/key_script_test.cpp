#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "script/key_script.h"
#include "script/script_stream.h"

namespace vx {
namespace {

using Kind = ScriptStep::Kind;

std::string ext(char scan) {
  return std::string{'\0', scan};
}

TEST(KeyScript, GoodTokensAndTheirKeys) {
  struct Case {
    std::string token;
    ScriptStep step;
  } cases[] = {
      {"Enter", {Kind::key, "\r", 1}},
      {"Esc", {Kind::key, "\x1b", 1}},
      {"Space", {Kind::key, " ", 1}},
      {"Backspace", {Kind::key, "\b", 1}},
      {"Tab", {Kind::key, "\t", 1}},
      {"Up", {Kind::key, ext('H'), 1}},
      {"Down", {Kind::key, ext('P'), 1}},
      {"Left", {Kind::key, ext('K'), 1}},
      {"Right", {Kind::key, ext('M'), 1}},
      {"Insert", {Kind::key, ext('R'), 1}},
      {"Delete", {Kind::key, ext('S'), 1}},
      {"Home", {Kind::key, ext('G'), 1}},
      {"End", {Kind::key, ext('O'), 1}},
      {"PgUp", {Kind::key, ext('I'), 1}},
      {"PgDn", {Kind::key, ext('Q'), 1}},
      {"F1", {Kind::key, ext(';'), 1}},
      {"F5", {Kind::key, ext('?'), 1}},
      {"F10", {Kind::key, ext('D'), 1}},
      {"Right*20", {Kind::key, ext('M'), 20}},
      {"Enter*0", {Kind::key, "\r", 0}},
      {"\"ANA\"", {Kind::text, "ANA", 1}},
      {"\"a b\"", {Kind::text, "a b", 1}},
      {"\".\"*30", {Kind::text, ".", 30}},
      {"\"*\"*2", {Kind::text, "*", 2}},
      {"\"#\"", {Kind::text, "#", 1}},
      {"\"\"", {Kind::text, "", 1}},
      {R"("\"")", {Kind::text, "\"", 1}},
      {R"("a\\b")", {Kind::text, "a\\b", 1}},
      {"\"ÇÃO é\"",
       {Kind::text,
        "\x80"
        "AO \x82",
        1}},
      {"\"xyz\"*10000000", {Kind::text, "xyz", 10'000'000}},
      {"idle:5", {Kind::idle, "", 5}},
      {"idle:0", {Kind::idle, "", 0}},
      {"idle:10000000", {Kind::idle, "", 10'000'000}},
      {"idle:4*3", {Kind::idle, "", 12}},
  };
  for (const Case& c : cases) {
    ScriptStep got;
    ASSERT_NO_THROW(got = parse_token(c.token)) << c.token;
    EXPECT_EQ(got, c.step) << c.token;
  }
}

TEST(KeyScript, BadTokensAreNamedInTheError) {
  const std::string bad[] = {
      "Entr",
      "enter",
      "ENTER",
      "F11",
      "F0",
      "\"abc",
      "\"a\"b",
      "\"a\"*",
      R"("a\n")",
      R"("a\")",
      "Right*",
      "Right*x",
      "Right*-1",
      "Right*+1",
      "Right*10000001",
      "Right*2*3",
      "*5",
      "idle:",
      "idle:x",
      "idle:-1",
      "idle:10000001",
      "idle:5*10000001",
      "idle:99999999999999999999999999",
      "idle",
      "Enter\"x\"",
  };
  for (const std::string& token : bad) {
    try {
      parse_token(token);
      ADD_FAILURE() << "accepted " << token;
    } catch (const BadToken& e) {
      EXPECT_EQ(e.token(), token);
      EXPECT_NE(std::string(e.what()).find("bad token '" + token + "'"), std::string::npos)
          << e.what();
    }
  }
}

TEST(KeyScript, ErrorMessagesShowControlBytesAndCutLongTokensWhole) {
  struct Case {
    std::string token;
    std::string shown;
  } cases[] = {
      {std::string("En\0tr", 5), "bad token 'En\\x00tr': "},
      {"Ent\x1br", "bad token 'Ent\\x1br': "},
      // 59 letters and a two-byte character that would straddle the cut at 60.
      {std::string(59, 'a') + "é" + "b", "bad token '" + std::string(59, 'a') + "...': "},
      // Bytes that are no whole UTF-8 character never reach the terminal raw; whole ones do.
      {"En\xfftr", "bad token 'En\\xfftr': "},
      {"\xc3(é", "bad token '\\xc3(é': "},
      {"Ent\xe2\x82", "bad token 'Ent\\xe2\\x82': "},
      {"\xc0\xaf\xed\xa0\x80", "bad token '\\xc0\\xaf\\xed\\xa0\\x80': "},  // overlong, surrogate
      {"\xf0\x9f\x9a\x80x", "bad token '\xf0\x9f\x9a\x80x': "},
      // Whole characters that show nothing: a byte-order mark, a C1 control, a zero-width space.
      {"\xef\xbb\xbfSpace", "bad token '\\xef\\xbb\\xbfSpace': "},
      {"En\xc2\x85tr", "bad token 'En\\xc2\\x85tr': "},
      {"En\xe2\x80\x8btr", "bad token 'En\\xe2\\x80\\x8btr': "},
      {"\xc2\xa0é€", "bad token '\xc2\xa0é€': "},
  };
  for (const Case& c : cases) {
    try {
      parse_token(c.token);
      ADD_FAILURE() << "accepted " << c.shown;
    } catch (const BadToken& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, c.shown.size()), c.shown);
    }
  }
}

TEST(KeyScript, SplitsAtWhitespaceKeepsQuotedTextAndDropsComments) {
  const std::string script =
      "# a whole line of comment\n"
      "Space \"ANA MARIA\"  Enter# straight after a key\n"
      "\t\"# not a comment\"*2 \"say \\\"hi\\\" \" idle:3\r\n"
      "Right*20 # the end";
  std::vector<std::string_view> tokens = split_tokens(script);
  EXPECT_EQ(tokens, (std::vector<std::string_view>{"Space", "\"ANA MARIA\"", "Enter",
                                                   "\"# not a comment\"*2", "\"say \\\"hi\\\" \"",
                                                   "idle:3", "Right*20"}));
  std::vector<ScriptStep> steps = parse_script(script);
  ASSERT_EQ(steps.size(), 7u);
  EXPECT_EQ(steps[1].keys, "ANA MARIA");
  EXPECT_EQ(steps[4].keys, "say \"hi\" ");
  EXPECT_TRUE(split_tokens("  \n# only a comment").empty());
  // An unclosed quote runs to the end and is then refused as one token.
  EXPECT_EQ(split_tokens("Enter \"open # and more"),
            (std::vector<std::string_view>{"Enter", "\"open # and more"}));
  EXPECT_THROW(parse_script("Enter \"open # and more"), BadToken);
}

// The stream reader cuts the same tokens as split_tokens, wherever its buffer happens to end.
TEST(KeyScript, AStreamGivesTheSameTokens) {
  const std::string script =
      "# comment\nSpace \"ANA MARIA\"  Enter# after\n\t\"# no\"*2 \"a \\\" b\" idle:3\r\n"
      "Right*20 \"open # and more";
  std::istringstream in(script);
  TokenReader reader(in);
  std::vector<std::string> streamed;
  for (std::string token; reader.next(token);) streamed.push_back(token);
  const std::vector<std::string_view> split = split_tokens(script);
  EXPECT_EQ(streamed, std::vector<std::string>(split.begin(), split.end()));
}

// Runs of one key become one step, so ten million Rights cost what one does.
TEST(KeyScript, AStreamedScriptJoinsRunsOfOneKey) {
  ScriptStream script({}, {"Right Right*3 Right", "Right Enter \"ab\" \"ab\"*2 idle:2 idle:5 Up"});
  std::vector<ScriptStep> steps;
  while (auto step = script.next_step()) steps.push_back(*step);
  EXPECT_EQ(steps, (std::vector<ScriptStep>{{Kind::key, ext('M'), 6},
                                            {Kind::key, "\r", 1},
                                            {Kind::text, "ab", 3},
                                            {Kind::idle, "", 7},
                                            {Kind::key, ext('H'), 1}}));
}

// A recording read as a stream keeps the rules it has when read whole: a cut last line is left out
// (and said once), the header stands only first, pinned readings stay one step each, and the
// start of day is known before the run.
TEST(KeyScript, AStreamedRecordingKeepsItsRules) {
  const auto file_with = [](const std::string& name, const std::string& text) {
    std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  };
  const auto steps_of = [](const std::string& path) {
    ScriptStream script({path}, {});
    std::vector<ScriptStep> steps;
    while (auto step = script.next_step()) steps.push_back(*step);
    return steps;
  };
  const std::string whole = "recording:1\nat:1 Space\nat:2 time:12:00:01 time:12:00:01\n";
  const std::string whole_path = file_with("whole.keys", whole);
  const std::string cut_path = file_with("cut.keys", whole + "at:3 idle:4 Ent");
  EXPECT_EQ(steps_of(cut_path), steps_of(whole_path));
  // However long the comments before the header, the file is a recording.
  const std::string long_head = "# " + std::string(100'000, 'x') + "\n\n# and more\n";
  EXPECT_EQ(steps_of(file_with("long_head.keys", long_head + whole + "at:3 idle:4 Ent")),
            steps_of(whole_path));
  std::vector<ScriptStep> steps = steps_of(whole_path);
  EXPECT_EQ(std::count_if(steps.begin(), steps.end(),
                          [](const ScriptStep& s) { return s.kind == Kind::pin; }),
            2);

  std::ostringstream warnings;
  check_script({cut_path, whole_path}, {}, warnings);
  EXPECT_NE(warnings.str().find("'" + cut_path + "' is unfinished"), std::string::npos);
  EXPECT_EQ(warnings.str().find("'" + whole_path + "'"), std::string::npos);

  // An ordinary script keeps its strictness: the cut token is a bad one.
  EXPECT_THROW(check_script({file_with("plain.keys", "Space Ent")}, {}, warnings), BadToken);
  EXPECT_THROW(check_script({file_with("second.keys", "Space recording:1")}, {}, warnings),
               BadToken);
  // Only the header itself makes a recording, not a token that begins like it.
  EXPECT_THROW(check_script({file_with("near.keys", "recording:12 Space")}, {}, warnings),
               BadToken);
  EXPECT_EQ(check_script({file_with("late_start.keys", "recording:1 Space start:08:00:00\n")}, {},
                         warnings),
            std::optional<double>(8 * 3600.0));
  // Two recordings one after the other have a start each: which would the run's be?
  const std::string second = file_with("second_start.keys", "recording:1 start:09:00:00\n");
  try {
    check_script({file_with("first_start.keys", "recording:1 start:08:00:00\n"), second}, {},
                 warnings);
    ADD_FAILURE() << "two start: tokens were taken";
  } catch (const BadToken& e) {
    EXPECT_EQ(e.located(), second +
                               ":1: bad token 'start:09:00:00': a second start: token; a "
                               "script starts at one time of day");
  }
}

// A file cut while it is read must not pass for a shorter script; a bad token is told with its
// line, and a line is held only up to its bound.
TEST(KeyScript, AStreamedFileTellsWhatWentWrongAndWhere) {
  const std::string path = ::testing::TempDir() + "streamed_faults.keys";
  const auto write = [&](const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  };
  std::string lines;
  for (int i = 0; i < 50000; ++i) lines += "Space\nEnter\n";
  write(lines);
  {
    ScriptStream script({path}, {});
    ASSERT_TRUE(script.next_step());
    std::filesystem::resize_file(path, 1000);
    try {
      while (script.next_step()) {
      }
      ADD_FAILURE() << "the cut file read as a whole one";
    } catch (const UnreadableKeyFile& e) {
      EXPECT_EQ(e.what(), "cannot read key file '" + path + "': it shrank while it was read");
    }
  }
  write("Space\n\n  Enter # Entr\n Up Entr\n");
  try {
    ScriptStream script({path}, {});
    while (script.next_step()) {
    }
    ADD_FAILURE() << "the bad token was read";
  } catch (const BadToken& e) {
    EXPECT_EQ(e.line(), 4u);
    EXPECT_EQ(e.token(), "Entr");
  }
  // The bound counts a line's bytes, not its tokens': a line of many short tokens is held too.
  std::string longest;
  while (longest.size() + 3 <= kMaxLineLength) longest += "Up ";
  longest.resize(kMaxLineLength, ' ');
  for (const auto& [text, ok] :
       {std::pair{longest + "\n" + longest, true}, std::pair{"Up\n" + longest + " ", false}}) {
    write(text);
    ScriptStream script({path}, {});
    const auto read_all = [&] {
      while (script.next_step()) {
      }
    };
    if (ok)
      EXPECT_NO_THROW(read_all());
    else
      EXPECT_THROW(read_all(), UnreadableKeyFile);
  }
  std::filesystem::remove(path);
}

TEST(KeyScript, StepsBecomeTheHostsScript) {
  HeadlessHost host;
  for (const ScriptStep& step : parse_script("\"ab\"*2 idle:2 Up")) add_to_script(host, step);
  KeyQueue q;
  std::string typed;
  int empty_reads = 0;
  while (!host.script_used_up()) {
    host.poll_keys(q);
    if (auto k = q.pop())
      typed += *k;
    else
      ++empty_reads;
  }
  EXPECT_EQ(typed, "abab" + ext('H'));
  EXPECT_EQ(empty_reads, 2);
}

// Whatever bytes arrive, the parser answers with steps or a BadToken, never anything worse.
TEST(KeyScript, ArbitraryBytesNeverCrashTheParser) {
  std::mt19937 rng(1234);
  const std::string alphabet = "\"\\*#: \n\tidle:0123456789EnterRightF1\x80\xff";
  for (int round = 0; round < 3000; ++round) {
    std::string script(rng() % 40, ' ');
    for (char& c : script)
      c = rng() % 4 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
    try {
      for (const ScriptStep& step : parse_script(script))
        EXPECT_LE(step.times, kMaxScriptCount * kMaxScriptCount);
    } catch (const BadToken&) {
    }
  }
}

}  // namespace
}  // namespace vx
