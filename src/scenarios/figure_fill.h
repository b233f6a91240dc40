// A figure's outline and the fill inside it, for figures whose seed the backdrop may already
// cover in the outline's own colour.
#pragma once

#include <functional>

#include "platform/screen.h"

namespace vx {

using OutlineDrawing = std::function<void(Screen&)>;

// Draws the outline, then fills at (x, y) with `colour` up to `colour`, as the scenes do. When
// the backdrop already covers the seed in that colour (a moon, a star), a plain fill would find
// nothing to paint and leave the figure a bare outline; the fill then floods what a clear seed
// would have flooded: everything around the covering shape inside the outline. The shape itself,
// and whatever it encloses, stays as it is: an island, as any other in the figure.
void outline_and_fill(Screen& screen, float x, float y, int colour,
                      const OutlineDrawing& draw_outline);

}  // namespace vx
