#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/options.h"

namespace vx {
namespace {

TEST(ComputerOptions, SidesAndLevels) {
  struct Case {
    std::vector<std::string_view> args;
    int computer;
    std::array<int, 2> levels;
  } cases[] = {
      {{}, 0, {3, 3}},
      {{"--computer", "1"}, 1, {3, 3}},
      {{"--computer=2", "--level", "5"}, 2, {5, 5}},
      {{"--computer", "both", "--level=1"}, 3, {1, 1}},
      {{"--computer", "both", "--level", "1,5"}, 3, {1, 5}},
      {{"--level=5,1", "--computer", "both"}, 3, {5, 1}},
      {{"--computer", "both", "--level", "2,2", "--level", "4"}, 3, {4, 4}},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = parse_options(c.args);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.computer, c.computer);
    EXPECT_EQ(parsed.options.levels, c.levels);
  }
  for (std::vector<std::string_view> bad : std::vector<std::vector<std::string_view>>{
           {"--computer", "3"}, {"--computer", "Both"}, {"--computer"}}) {
    EXPECT_NE(parse_options(bad).error, "") << bad[0];
  }
  for (std::string_view level : {"0", "6", "22", "1,", ",2", "1,2,3", "1,6", "x", "", "1;5"}) {
    const std::vector<std::string_view> args = {"--computer", "both", "--level", level};
    EXPECT_EQ(parse_options(args).error,
              "--level needs a level from 1 to 5, or two as L,R (left, right), not '" +
                  std::string(level) + "'");
  }
  // A skill without a computer to have it is a mistake, not a choice to ignore, and so is a pair
  // of them with a computer on one ship only; the order of the options does not matter.
  struct Refusal {
    std::vector<std::string_view> args;
    std::string_view error;
  } refusals[] = {
      {{"--level", "3"}, kLevelWithoutComputer},
      {{"--level=1", "--window"}, kLevelWithoutComputer},
      {{"--level", "1,5"}, kLevelWithoutComputer},
      {{"--level", "3", "--computer", "1"}, ""},
      {{"--computer", "1", "--level", "1,5"}, kLevelPairWithoutBoth},
      {{"--level", "5,5", "--computer", "2"}, kLevelPairWithoutBoth},
      {{"--level", "1,5", "--help"}, ""},
  };
  for (const Refusal& r : refusals) EXPECT_EQ(parse_options(r.args).error, r.error) << r.args[1];
  const std::string usage = usage_text();
  EXPECT_NE(usage.find("--computer 1|2|both"), std::string::npos);
  EXPECT_NE(usage.find("--level L|L,R"), std::string::npos);
  // The help wraps its lines: the names are looked for in its words.
  std::string words;
  for (char ch : usage)
    if (ch != '\n' && (ch != ' ' || (!words.empty() && words.back() != ' '))) words += ch;
  EXPECT_NE(words.find("1 beginner, 2 cadet, 3 officer (default), 4 veteran, 5 ace"),
            std::string::npos)
      << usage;
}

}  // namespace
}  // namespace vx
