// Small circles are drawn from stencils of their pixels; these must be exactly the pixels the
// traced outline gives, wherever the circle lies: inside, across an edge or off the screen.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/screen.h"

namespace vx {
namespace {

// Centres along every edge, over it and well inside.
std::vector<std::pair<int, int>> centres() {
  std::vector<std::pair<int, int>> at;
  for (int d = -17; d <= 17; ++d) {
    for (int along : {7, 240, 471}) {
      at.push_back({d, along});
      at.push_back({kScreenWidth - 1 + d, along});
    }
    for (int along : {9, 320, 630}) {
      at.push_back({along, d});
      at.push_back({along, kScreenHeight - 1 + d});
    }
    at.push_back({d, d});
    at.push_back({kScreenWidth - 1 + d, kScreenHeight - 1 - d});
  }
  at.push_back({320, 240});
  return at;
}

TEST(CircleStencil, GivesTheTracedPixelsWhereverTheCircleLies) {
  auto traced = std::make_unique<Screen>();
  auto stencilled = std::make_unique<Screen>();
  auto by_ellipse = std::make_unique<Screen>();
  int mismatches = 0;
  for (int r = 0; r <= 13; ++r) {
    for (auto [x, y] : centres()) {
      traced->trace_ellipse(x, y, static_cast<float>(r), 9, std::nullopt, std::nullopt, 1);
      stencilled->draw_circle(x, y, r, 9);
      by_ellipse->draw_ellipse(static_cast<float>(x), static_cast<float>(y), static_cast<float>(r),
                               9);
      const bool same =
          traced->pixels() == stencilled->pixels() && traced->pixels() == by_ellipse->pixels() &&
          stencilled->pen().x == traced->pen().x && stencilled->pen().y == traced->pen().y;
      if (!same && ++mismatches <= 5) ADD_FAILURE() << "radius " << r << " at " << x << "," << y;
      for (Screen* s : {traced.get(), stencilled.get(), by_ellipse.get()}) s->clear_screen();
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace vx
