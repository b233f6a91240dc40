#include "scenarios/scenery.h"

#include <string_view>

#include "core/reseed.h"
#include "core/text.h"
#include "scenarios/scenario.h"

namespace vx {
namespace {

// The dark crescent on a disc's right side: black arcs of the disc's radius, each shifted one
// more step to the left.
void shade_crescent(Game& g, float x, float y, float radius, float last_shift) {
  for (float j = 1; j <= last_shift; j += 2) {
    g.p.screen.draw_ellipse(x - j, y, radius, 0, 5.0f, 1.3f);
  }
}

void draw_filled_disc(Game& g, float x, float y, float radius, int colour) {
  g.p.screen.draw_ellipse(x, y, radius, colour);
  g.p.screen.flood_fill(x, y, colour, colour);
}

// Drawing strings of a lithium crystal: the faceted inner hexagon, a wider light-red one, and a
// black one wider still that leaves only the wider one's right-hand edges showing.
constexpr std::string_view kCrystalInner = "ta0 C12 f3 r3 e3 h3 l3 g3 r9 g3 u6 l3 d6 e2 bu1 h1 e1";
constexpr std::string_view kCrystalEdge = "C12 f4 r3 e4 h4 l3 g4";
constexpr std::string_view kCrystalRim = "C0 f4 r4 e4 h4 l4 g4";

}  // namespace

void draw_twinkle_stars(Game& g, int count, int colour) {
  reseed_from_clock(g);
  Screen& screen = g.p.screen;
  for (int i = 0; i < count; ++i) {
    const float x = g.p.random.draw(590, 20);
    const float y = g.p.random.draw(290, 90);
    screen.draw_line(x + 6, y - 48, x + 10, y - 52, colour);
    screen.draw_line(x + 10, y - 48, x + 6, y - 52, colour);
    screen.draw_line(x + 5, y - 50, x + 11, y - 50, colour);
    screen.draw_line(x + 8, y - 53, x + 8, y - 47, colour);
  }
}

void draw_star_dust(Game& g, int colour) {
  reseed_from_clock(g);
  for (int i = 0; i < 200; ++i) {
    const float size = g.p.random.draw(5, 1);
    const float x = g.p.random.draw(600, 20);
    const float y = g.p.random.draw(310, 35);
    g.p.screen.draw_ellipse(x, y, size == 1 ? 1.0f : 0.0f, colour);
  }
}

void draw_moons(Game& g, int count, int colour) {
  for (int i = 0; i < count; ++i) {
    const float radius = g.p.random.draw(15, 5);
    const float x = g.p.random.draw(580, 30);
    const float y = g.p.random.draw(270, 50);
    draw_filled_disc(g, x, y, radius, colour);
    // In single precision 12 / 2.4 is exactly 5, so a moon of radius 12 gets its third arc.
    const float last_shift = radius / 2.4f;
    shade_crescent(g, x, y, radius, last_shift);
  }
}

void draw_ringed_planets(Game& g, int count, int colour) {
  for (int i = 0; i < count; ++i) {
    const float x = g.p.random.draw(560, 40);
    const float y = g.p.random.draw(270, 50);
    draw_filled_disc(g, x, y, 12, colour);
    g.p.screen.draw_ellipse(x, y, 24, 8, 2.1f, 1.05f, 0.2f);
    shade_crescent(g, x, y, 12, 5);
  }
}

void draw_lithium_crystals(Game& g) {
  Screen& screen = g.p.screen;
  for (int i = 0; i < 8; ++i) {
    const float x = g.p.random.draw(520, 60);
    const float y = g.p.random.draw(280, 50);
    screen.plot(x, y);
    g.p.run_drawing_string(kCrystalInner);
    screen.plot(x - 1, y, 0);
    g.p.run_drawing_string(kCrystalEdge);
    screen.plot(x - 1, y);
    g.p.run_drawing_string(kCrystalRim);
  }
}

void set_ship_heights(Game& g) {
  const float range = scene_info(g.s.scenario).height_range;
  for (Side side : {Side::left, Side::right}) {
    g.s.ship(side).y = g.p.random.draw(range, 70);
  }
}

void show_scene_name(Game& g) {
  const SceneInfo& scene = scene_info(g.s.scenario);
  print_at(g, 21, scene.column, 7, scene.name, true);
}

void set_scene_limits(Game& g) {
  const SceneInfo& scene = scene_info(g.s.scenario);
  g.s.impact_radius = scene.impact_radius;
  g.s.y_max = scene.y_max;
}

}  // namespace vx
