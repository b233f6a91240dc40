// The manual page and --help list the same options, each with the same spellings and value name.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "app/options.h"
#include "support/manual_page.h"

namespace vx {
namespace {

TEST(ManualPage, ListsTheOptionsOfTheTable) {
  std::ifstream page(VELIXOR_MANUAL_PAGE);
  ASSERT_TRUE(page) << VELIXOR_MANUAL_PAGE;
  const std::set<std::string> in_manual = manual_options(page);
  const std::set<std::string> in_help = help_options(usage_text());
  EXPECT_TRUE(in_help.contains("-h, --help"));
  EXPECT_TRUE(in_help.contains("--scale N"));
  EXPECT_EQ(in_manual, in_help);
}

}  // namespace
}  // namespace vx
