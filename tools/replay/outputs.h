// What velixor-replay writes at the end of a run: the text grid, the state record as JSON and
// the sound log.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/game.h"
#include "host/headless/headless_host.h"

namespace vx {

// The text shadow as 30 lines of 80 UTF-8 characters; a cell never printed is a space.
void write_text_grid(std::ostream& out, const Screen& screen);
// One text row, 1..30, as 80 UTF-8 characters.
std::string text_row_utf8(const Screen& screen, int row);

// Every field of the state record under its own name, and the operation reading keys.
void write_state_json(std::ostream& out, const Game& g);

// "<start> <hz> <units> <fg|bg>" per tone, "cut <moment>" per cut; seconds with 6 decimals.
void write_sound_log(std::ostream& out, const std::vector<LoggedSound>& log);
// One line of it, for a log written as the run goes.
void write_sound_entry(std::ostream& out, const LoggedSound& entry);

}  // namespace vx
