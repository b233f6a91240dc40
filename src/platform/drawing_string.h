// The drawing-string language: pen moves turned by a set angle, colours and fills.
#pragma once

#include <string_view>

#include "platform/screen.h"

namespace vx {

// Interprets the text from the screen's current pen; the pen carries over to the next call.
void run_drawing_string(Screen& screen, std::string_view text);

}  // namespace vx
