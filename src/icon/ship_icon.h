// The program's icon: the left ship as the game itself draws it, edged in the game's black, on
// a transparent ground.
#pragma once

#include <cstdint>
#include <vector>

namespace vx {

// A size × size picture, 0xAARRGGBB row by row. The ship is drawn afresh at the largest scale
// that fits, so its lines stay one pixel wide, in the game's colours with alpha 0 or 255. Below
// about 40 pixels the ship cannot be drawn small enough (its fills would leave the hull), so its
// smallest drawing is averaged down instead.
std::vector<std::uint32_t> ship_icon(int size);

}  // namespace vx
