// The game as the window assembles it: the session's host under the platform, and the session
// hooked into the keyboard after the computer officer has taken it.
#include <gtest/gtest.h>

#include <sstream>

#include "app/assembly.h"
#include "app/session.h"
#include "host/headless/headless_host.h"
#include "script/run.h"

namespace vx {
namespace {

// Two officers play a whole game with no key of a person's; with none asked for, the game waits
// for a person at the title and the empty script ends it there.
TEST(GameAssembly, TheOfficerKeepsTheKeyboardUnderASessionThatPlaysNothing) {
  for (int sides : {0, 3}) {
    SCOPED_TRACE(sides);
    HeadlessHost window(10 * 3600.0);
    std::ostringstream err;
    Session session(window, SessionFiles{}, err);
    GameAssembly assembly(session.host(), {.sides = sides,
                                           .levels = {kOfficer, kOfficer},
                                           .human_pace = false,
                                           .start_of_day = window.time_of_day()});
    session.attach(assembly.platform->keyboard);
    EXPECT_EQ(assembly.officer != nullptr, sides != 0);
    EXPECT_EQ(run_to_end(*assembly.game), RunEnd::script);
    for (Side side : {Side::left, Side::right})
      EXPECT_EQ(assembly.game->s.ship(side).tiros_total > 0, sides != 0) << side_index(side);
  }
}

}  // namespace
}  // namespace vx
