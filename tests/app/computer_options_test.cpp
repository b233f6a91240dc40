#include <gtest/gtest.h>

#include <vector>

#include "app/options.h"

namespace vx {
namespace {

TEST(ComputerOptions, SidesAndLevels) {
  struct Case {
    std::vector<std::string_view> args;
    int computer, level;
  } cases[] = {
      {{}, 0, 2},
      {{"--computer", "1"}, 1, 2},
      {{"--computer=2", "--level", "3"}, 2, 3},
      {{"--computer", "both", "--level=1"}, 3, 1},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = parse_options(c.args);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.computer, c.computer);
    EXPECT_EQ(parsed.options.level, c.level);
  }
  for (std::vector<std::string_view> bad :
       std::vector<std::vector<std::string_view>>{{"--computer", "3"},
                                                  {"--computer", "Both"},
                                                  {"--computer"},
                                                  {"--level", "0"},
                                                  {"--level", "6"},
                                                  {"--level", "22"}}) {
    EXPECT_NE(parse_options(bad).error, "") << bad[0];
  }
  // A skill without a computer to have it is a mistake, not a choice to ignore; the order of the
  // two options does not matter.
  EXPECT_EQ(parse_options(std::vector<std::string_view>{"--level", "3"}).error,
            kLevelWithoutComputer);
  EXPECT_EQ(parse_options(std::vector<std::string_view>{"--level=1", "--window"}).error,
            kLevelWithoutComputer);
  EXPECT_EQ(parse_options(std::vector<std::string_view>{"--level", "3", "--computer", "1"}).error,
            "");
  const std::string usage = usage_text();
  EXPECT_NE(usage.find("--computer 1|2|both"), std::string::npos);
  EXPECT_NE(usage.find("--level 1|2|3"), std::string::npos);
}

}  // namespace
}  // namespace vx
