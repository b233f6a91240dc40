/*
 * Feeds argument lists to parse_options and checks both halves of what it returns: the options
 * that were set and the error text. Good command lines are checked field by field, and bad ones by
 * a fragment of their message. The last test reads the help text as a terminal would show it, so a
 * new option has to appear there and fit the width.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace vx {
namespace {

// Taking the vector by value lets a test pass a braced list directly. The views in it point at
// string literals, so they outlive the call.
ParsedOptions parse(std::vector<std::string_view> args) {
  return parse_options(args);
}

TEST(Options, AcceptsEachSpellingAndValueForm) {
  EXPECT_TRUE(parse({"-h"}).options.help);
  EXPECT_TRUE(parse({"--help"}).options.help);
  EXPECT_TRUE(parse({"--version"}).options.version);
  EXPECT_TRUE(parse({"--window"}).options.window);
  EXPECT_FALSE(parse({"--window", "--fullscreen"}).options.window);
  EXPECT_TRUE(parse({"--no-sound"}).options.no_sound);
  EXPECT_EQ(parse({"--scale", "3"}).options.scale, 3);
  EXPECT_EQ(parse({"--scale=8"}).options.scale, 8);
  EXPECT_TRUE(parse({"--scale", "fit"}).options.fit);
  EXPECT_TRUE(parse({"--scale=fit"}).options.fit);
  // The last --scale stands, whole or fit.
  const Options whole_after_fit = parse({"--scale", "fit", "--scale", "2"}).options;
  EXPECT_FALSE(whole_after_fit.fit);
  EXPECT_EQ(whole_after_fit.scale, 2);
  const Options fit_after_whole = parse({"--scale", "2", "--scale", "fit"}).options;
  EXPECT_TRUE(fit_after_whole.fit);
  // A later fit puts the whole number back to 0, the same value as when no --scale is given, so
  // the two forms are never both in force.
  EXPECT_EQ(fit_after_whole.scale, 0);
  EXPECT_EQ(parse({"--record", "a.keys"}).options.record, "a.keys");
  EXPECT_TRUE(parse({"--record", "a.keys", "--force"}).options.force);
  EXPECT_FALSE(parse({"--record", "a.keys"}).options.force);
  EXPECT_EQ(parse({"--play=b.keys"}).options.play, "b.keys");
  ParsedOptions none = parse({});
  EXPECT_TRUE(none.error.empty());
  EXPECT_EQ(none.options.scale, 0);
  EXPECT_FALSE(none.options.fit);
}

TEST(Options, NamesWhatIsWrong) {
  struct Case {
    std::vector<std::string_view> args;
    std::string_view error_part;
  };
  // The fragment is usually the offending text in quotes, so an empty value shows as ''. In
  // "--scale -1" the -1 is taken as the value and not as another option, and 99999999999, too big
  // for a 32-bit int, must be echoed as typed. --join and --watch count as online play: their
  // conflicts name --online though it was not given.
  const Case cases[] = {
      {{"--bogus"}, "'--bogus'"},
      {{"-x"}, "'-x'"},
      {{"--scale"}, "--scale needs"},
      {{"--scale", "0"}, "'0'"},
      {{"--scale", "9"}, "'9'"},
      {{"--scale", "2x"}, "'2x'"},
      {{"--scale="}, "''"},
      {{"--window=yes"}, "--window takes no value"},
      {{"--scale", "-1"}, "'-1'"},
      {{"--scale", "99999999999"}, "'99999999999'"},
      {{"--scale", "Fit"}, "from 1 to 8 or fit, not 'Fit'"},
      {{"--record"}, "--record needs"},
      {{"--play="}, "--play needs a file name"},
      {{"duel.keys"},
       "'duel.keys' is not an option; to play a recorded game, use --play duel.keys"},
      {{"--online", "--computer", "2"}, "--computer cannot be used with --online"},
      {{"--join", "AB12CD34", "--computer", "1"}, "--computer cannot be used with --online"},
      {{"--watch", "AB12CD34", "--play", "a.keys"}, "--play cannot be used with --online"},
      {{"--play", "a.keys", "--online"}, "--play cannot be used with --online"},
      {{"--online", "--join", "AB12CD34"}, "cannot be used together"},
      {{"--server", "ws://h:1/"}, "--server needs --online"},
      {{"--ca", "x.pem"}, "--ca needs --online"},
      {{"--join"}, "--join needs a value"},
      {{"--watch="}, "--watch needs a room's code"},
  };
  for (const Case& c : cases) {
    ParsedOptions parsed = parse(c.args);
    EXPECT_NE(parsed.error.find(c.error_part), std::string::npos)
        << c.args[0] << " gave '" << parsed.error << "'";
  }
}

TEST(Options, UsageNamesEveryOption) {
  const std::string usage = usage_text();
  for (std::string_view name :
       {"--help", "-h", "--version", "--window", "--fullscreen", "--scale N", "--no-sound",
        "--record FILE", "--force", "--play FILE"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  // A terminal of 80 columns shows it without wrapping.
  std::size_t line_start = 0;
  // Each pass measures one line from line_start to its newline, then starts just after it. Text
  // after a last newline would not be measured.
  for (std::size_t end; (end = usage.find('\n', line_start)) != std::string::npos;
       line_start = end + 1)
    EXPECT_LE(end - line_start, 79u) << usage.substr(line_start, end - line_start);
  EXPECT_EQ(version_text(), "velixor 0.1.0");
}

}  // namespace
}  // namespace vx
