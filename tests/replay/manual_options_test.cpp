// velixor-replay's manual page and its --help list the same options, each with the same
// spellings and value name.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "replay/replay.h"
#include "support/manual_page.h"

namespace vx {
namespace {

TEST(ReplayManualPage, ListsTheOptionsOfHelp) {
  std::ifstream page(VELIXOR_REPLAY_MANUAL_PAGE);
  ASSERT_TRUE(page) << VELIXOR_REPLAY_MANUAL_PAGE;
  const std::string_view help[] = {"--help"};
  std::ostringstream usage, err;
  ASSERT_EQ(run_replay(help, usage, err), 0) << err.str();
  const std::set<std::string> in_help = help_options(usage.str());
  EXPECT_TRUE(in_help.contains("--help"));
  EXPECT_TRUE(in_help.contains("--keys FILE"));
  EXPECT_EQ(manual_options(page), in_help);
}

}  // namespace
}  // namespace vx
