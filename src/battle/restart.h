// The restart question and the way out of a battle.
#pragma once

#include <optional>

#include "core/game.h"

namespace vx {

// "RECOMEÇAR ?": empty when the answer is No (the screen is as it was), program_start for Yes,
// quit after the quit sequence for Escape.
std::optional<Phase> ask_restart(Game& g);
// The wait after an engagement is decided: Esc leaves by the quit sequence, R asks the
// restart question (and waiting goes on after No), the space bar answers empty; every other
// key is ignored. reading names the wait.
std::optional<Phase> wait_for_space_bar(Game& g, Reading reading);

// The rising sweep and both ships flying apart; then the program ends.
Phase quit_sequence(Game& g);

}  // namespace vx
