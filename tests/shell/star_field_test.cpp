// The title's star field, drawn by its quick road, must stay the picture it always was: five
// thousand frames of it end on a pinned screen.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/game_fixture.h"
#include "support/whole_game.h"

namespace vx::test {
namespace {

std::uint64_t fnv1a(const Framebuffer& pixels) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint8_t p : pixels) h = (h ^ p) * 1099511628211ull;
  return h;
}

TEST(StarField, FiveThousandFramesEndOnThePinnedScreen) {
  TestGame t(12 * 3600.0);
  keys(t.host, {"idle:5000"});
  t.run();
  ScreenOnFailure keep(t);
  EXPECT_EQ(t.host.frames(), 5001u);  // the read that finds the script used up follows one
  EXPECT_EQ(fnv1a(t.p.screen.pixels()), 0x597b3f58f0020596ull)
      << std::hex << fnv1a(t.p.screen.pixels());
}

}  // namespace
}  // namespace vx::test
