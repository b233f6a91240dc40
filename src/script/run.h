// Running the whole game on the headless host until the script, the program or the allowed
// number of key reads ends it.
#pragma once

#include "core/game.h"

namespace vx {

enum class RunEnd { script, program, max_polls };

const char* run_end_name(RunEnd end);  // "script", "program", "max-polls"

// run_game, with the host's ways of ending a run caught.
RunEnd run_to_end(Game& g);

}  // namespace vx
