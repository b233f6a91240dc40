// The eleven naval ranks' titles, as the panel, the report and registration show them.
#pragma once

#include <string>

namespace vx {

// "[1] ALFERES " … "[11] ALM. DE ARMADA " (code page 437); every n above 10 gives the last.
std::string rank_title(int posto);

}  // namespace vx
