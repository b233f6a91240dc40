// Printing the game's own texts, written in UTF-8 here and shown in code page 437.
#pragma once

#include <string>
#include <string_view>

#include "core/game.h"

namespace vx {

// The text in code page 437, as the screen shows it.
std::string cp437(std::string_view utf8);

// Cursor to (row, column), text colour, then the text, with or without a line end.
void print_at(Game& g, int row, int column, int colour, std::string_view utf8,
              bool line_end = false);

// A number as the game prints it: format_number's text followed by one space.
std::string number_text(float v);

}  // namespace vx
