// The one way the game turns numbers into text, on screen and inside drawing strings.
#pragma once

#include <string>

namespace vx {

// A sign place (blank or "-"), up to 7 significant digits, no zero before the point:
// 0 → " 0", .5 → " .5", -.5 → "-.5", 100/7 → " 14.28571", 1234567 → " 1234567".
std::string format_number(float v);

}  // namespace vx
