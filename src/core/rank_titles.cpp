#include "core/rank_titles.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/text.h"

namespace vx {
namespace {

constexpr std::array<std::string_view, 11> kRankTitles = {
    "[1] ALFERES ",    "[2] 2º.TEN. ",    "[3] 1º.TEN. ",         "[4] CAP.-TEN. ",
    "[5] COMANDANTE ", "[6] CAPITAO ",    "[7] COMODORO ",        "[8] CONTRA-ALM. ",
    "[9] VICE-ALM. ",  "[10] ALMIRANTE ", "[11] ALM. DE ARMADA ",
};

}  // namespace

std::string rank_title(int posto) {
  // A rank below 1 never happens in play; it shows the first title rather than reading outside
  // the table.
  const int row = std::clamp(posto, 1, static_cast<int>(kRankTitles.size()));
  return cp437(kRankTitles[row - 1]);
}

}  // namespace vx
