// The SDL host's pads, as SDL's virtual joysticks under the dummy drivers: numbered as they are
// plugged in, their buttons, d-pad and stick reported as presses and releases.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/sdl/sdl_host.h"
#include "host/sdl/sdl_pads.h"
#include "host_sdl/virtual_pad.h"

namespace vx {

void PrintTo(const PadEvent& e, std::ostream* out) {
  *out << "{kind " << static_cast<int>(e.kind) << ", pad " << e.pad << ", button "
       << button_index(e.button) << "}";
}

namespace {

using K = PadEvent::Kind;
using B = PadButton;

TEST(StickDirection, PressesPastHalfWayAndReleasesWithinTheDeadZone) {
  struct Case {
    int value, held, direction;
  } cases[] = {
      {0, 0, 0},
      {kStickPress, 0, 0},  // at the edge of the dead zone: not yet
      {kStickPress + 1, 0, 1},
      {-kStickPress - 1, 0, -1},
      {-32768, 0, -1},
      {32767, 0, 1},
      {kStickRelease + 1, 1, 1},  // held on until back within the release
      {kStickRelease, 1, 0},
      {-kStickRelease - 1, -1, -1},
      {-kStickRelease - 1, 1, 0},  // flung across: the new side must pass the press
      {-kStickPress - 1, 1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stick_direction(c.value, c.held), c.direction) << c.value << " held " << c.held;
}

class SdlPadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy window never has the focus that pads' events otherwise wait for.
    SDL_setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    host_ = std::make_unique<SdlHost>();
  }
  void TearDown() override { host_.reset(); }

  std::vector<PadEvent> poll() {
    std::vector<PadEvent> events;
    host_->poll_pads(events);
    return events;
  }

  std::unique_ptr<SdlHost> host_;
};

TEST_F(SdlPadsTest, PadsAreNumberedAsPluggedAndAFreedNumberIsTakenAgain) {
  auto first = std::make_unique<test::VirtualPad>();
  test::VirtualPad second;
  ASSERT_TRUE(first->plugged() && second.plugged()) << SDL_GetError();
  EXPECT_EQ(poll(), (std::vector<PadEvent>{{K::attached, 0}, {K::attached, 1}}));

  second.set(SDL_CONTROLLER_BUTTON_A, true);
  first->set(SDL_CONTROLLER_BUTTON_START, true);
  const std::vector<PadEvent> presses = poll();
  EXPECT_EQ(presses.size(), 2u);
  for (const PadEvent& e : presses) {
    EXPECT_EQ(e.kind, K::pressed);
    EXPECT_EQ(e.button, e.pad == 0 ? B::start : B::a);
  }
  second.set(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_EQ(poll(), (std::vector<PadEvent>{{K::released, 1, B::a}}));

  // Unplugged with Start held: released, then gone.
  first.reset();
  EXPECT_EQ(poll(), (std::vector<PadEvent>{{K::released, 0, B::start}, {K::detached, 0}}));
  test::VirtualPad third;
  EXPECT_EQ(poll(), (std::vector<PadEvent>{{K::attached, 0}}));
}

TEST_F(SdlPadsTest, TheDpadAndTheStickHoldTheSameDirections) {
  test::VirtualPad pad;
  ASSERT_TRUE(pad.plugged()) << SDL_GetError();
  poll();
  pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, -kStickRelease);  // within the dead zone
  EXPECT_EQ(poll(), std::vector<PadEvent>{});
  pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
  EXPECT_EQ(poll(), (std::vector<PadEvent>{{K::pressed, 0, B::up}}));
  pad.set(SDL_CONTROLLER_BUTTON_DPAD_UP, true);  // already held by the stick
  EXPECT_EQ(poll(), std::vector<PadEvent>{});
  pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_EQ(poll(), std::vector<PadEvent>{});
  pad.set(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  EXPECT_EQ(poll(), (std::vector<PadEvent>{{K::released, 0, B::up}}));
  pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  pad.set(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  const std::vector<PadEvent> both = poll();
  EXPECT_EQ(both.size(), 2u);
}

}  // namespace
}  // namespace vx
