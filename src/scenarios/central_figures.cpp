// The scenes built around one computed figure in the middle of the arena: the planet, the
// magnetic storm, the radiant star, the energy waves and the meteors.
#include <array>
#include <cmath>
#include <optional>

#include "core/reseed.h"
#include "platform/float_maths.h"
#include "scenarios/figure_fill.h"
#include "scenarios/scenario.h"
#include "scenarios/scenery.h"

namespace vx {
namespace {

constexpr float kCentreX = 320;
constexpr float kCentreY = 180;

// Each scene picks its figure's colour from its own five, by one draw of floor(r × 5 + 1).
using FigureColours = std::array<int, 5>;
constexpr FigureColours kPlanetColours = {1, 3, 5, 6, 8};
constexpr FigureColours kStormColours = {1, 4, 5, 3, 14};
constexpr FigureColours kStarColours = {3, 4, 5, 13, 14};
constexpr FigureColours kMeteorColours = {3, 4, 5, 13, 14};
constexpr FigureColours kWaveColours = {3, 4, 5, 13, 6};

// The light grey of the storm's and the star's open strokes: shots fly through it.
constexpr int kOpenGrey = 7;

int draw_figure_choice(Game& g) {
  return static_cast<int>(g.p.random.draw(5, 1));  // 1..5
}

int figure_colour(const FigureColours& colours, int choice) {
  return colours[static_cast<std::size_t>(choice - 1)];
}

void draw_arc(Screen& screen, float radius, int colour, float start, float end, float aspect) {
  screen.draw_ellipse(kCentreX, kCentreY, radius, colour, start, end, aspect);
}

// A large planet in the middle with a striped shadow over its right side.
void draw_planet(Game& g, int colour) {
  Screen& screen = g.p.screen;
  constexpr float kRadius = 100;
  // The blue pass first: a planet of any other colour covers it completely. A blue moon of the
  // backdrop may lie on the seed.
  outline_and_fill(screen, kCentreX, kCentreY, 1,
                   [](Screen& s) { s.draw_ellipse(kCentreX, kCentreY, kRadius, 1); });
  screen.draw_ellipse(kCentreX, kCentreY, kRadius, colour);
  screen.flood_fill(kCentreX, kCentreY, colour, colour);
  for (int i = 1; i <= 10; ++i) {
    const float fi = static_cast<float>(i);
    screen.draw_ellipse(302 - fi, kCentreY, 120 - fi, 0, 5.0f, 1.2f);
  }
}

// Eighteen rings of random arcs: a coloured arc between two open grey ones, the outer grey one
// flatter, so that it crosses the other two.
void draw_storm(Game& g, int colour) {
  Screen& screen = g.p.screen;
  for (int i = 1; i <= 36; i += 2) {
    const float start = g.p.random.random_unit() * 6.28f;
    const float end = g.p.random.random_unit() * 6.28f;
    const float ring = 5 * static_cast<float>(i);
    draw_arc(screen, ring - 1, kOpenGrey, start, end, 0.8f);
    draw_arc(screen, ring, colour, start, end, 0.8f);
    draw_arc(screen, ring + 1, kOpenGrey, start, end, 0.6f);
  }
}

// 361 rays of random length from the middle: by a mod 6, 0 is coloured, 1 2 4 5 grey, 3 none.
void draw_rays(Game& g, int colour) {
  Screen& screen = g.p.screen;
  for (int a = 0; a <= 360; ++a) {
    // 6.283, not 2π: the last ray stops just short of the first.
    const float t = static_cast<float>(a) * 6.283f / 360;
    const float end_x = float_cos(t) * 120 + 320;
    const float end_y = float_sin(t) * 120 + 160;
    const float drop = g.p.random.draw(50, 0);
    if (a % 2 == 0) screen.draw_line(kCentreX, kCentreY, end_x, end_y + drop, colour);
    if (a % 3 != 0) screen.draw_line(kCentreX, kCentreY, end_x, end_y + drop, kOpenGrey);
  }
}

// Nine concentric flat ellipses; the figure choice also sets how flat they are.
void draw_waves(Game& g, int colour, int choice) {
  Screen& screen = g.p.screen;
  const float aspect = static_cast<float>(choice) / 10 + 0.05f;
  for (int i = 1; i <= 130; i += 15) {
    screen.draw_ellipse(kCentreX, kCentreY, static_cast<float>(i) * 2.2f, colour, std::nullopt,
                        std::nullopt, aspect);
  }
}

// Where a meteor's lump lies, by its draw d = 1..5, in units of the meteor's size m.
struct LumpOffset {
  float dx;
  float dy;
};
constexpr std::array<LumpOffset, 5> kLumpOffsets = {{{0, 0}, {1, 0}, {0, 1}, {0, -1}, {-1, 0}}};

// Thirty meteors over the middle band, each four discs of radius m around random neighbours.
void draw_meteors(Game& g, int colour) {
  Screen& screen = g.p.screen;
  for (int n = 0; n < 30; ++n) {
    const float x = g.p.random.draw(350, 150);
    const float y = g.p.random.draw(250, 70);
    const float m = g.p.random.draw(8, 5);
    for (int lump = 0; lump < 4; ++lump) {
      const LumpOffset offset = kLumpOffsets[static_cast<std::size_t>(g.p.random.draw(5, 1)) - 1];
      const float cx = x + offset.dx * m;
      const float cy = y + offset.dy * m;
      for (int radius = 1; radius <= static_cast<int>(m); ++radius) {
        screen.draw_ellipse(cx, cy, static_cast<float>(radius), colour);
      }
    }
  }
}

// The backdrop of the storm, the star, the waves and the meteors, apart from its colours.
struct Backdrop {
  int dust_colour;
  int ringed_colour;
  int moon_colour;
};

// Twenty yellow twinkle stars, the dust, four ringed planets and four moons, in that order.
void draw_backdrop(Game& g, const Backdrop& b) {
  draw_twinkle_stars(g, 20, 14);
  draw_star_dust(g, b.dust_colour);
  draw_ringed_planets(g, 4, b.ringed_colour);
  draw_moons(g, 4, b.moon_colour);
}

// The close of these scenes: the name, then the crystals over it, then the limits.
void finish_scene(Game& g) {
  show_scene_name(g);
  draw_lithium_crystals(g);
  set_scene_limits(g);
}

}  // namespace

void set_up_batalha_no_espaco(Game& g) {
  reseed_from_clock(g);
  // The heights come before the backdrop here, and the crystals before the name.
  set_ship_heights(g);
  draw_twinkle_stars(g, 25, 11);
  draw_star_dust(g, 7);
  draw_moons(g, 5, 1);
  draw_ringed_planets(g, 5, 6);
  draw_planet(g, figure_colour(kPlanetColours, draw_figure_choice(g)));
  draw_lithium_crystals(g);
  set_scene_limits(g);
  show_scene_name(g);
}

void set_up_tempestade_magnetica(Game& g) {
  reseed_from_clock(g);
  draw_backdrop(g, {.dust_colour = 10, .ringed_colour = 4, .moon_colour = 6});
  set_ship_heights(g);
  draw_storm(g, figure_colour(kStormColours, draw_figure_choice(g)));
  finish_scene(g);
}

void set_up_estrela_radiante(Game& g) {
  reseed_from_clock(g);
  draw_backdrop(g, {.dust_colour = 10, .ringed_colour = 1, .moon_colour = 5});
  set_ship_heights(g);
  draw_rays(g, figure_colour(kStarColours, draw_figure_choice(g)));
  finish_scene(g);
}

void set_up_meteoros(Game& g) {
  reseed_from_clock(g);
  draw_backdrop(g, {.dust_colour = 11, .ringed_colour = 1, .moon_colour = 8});
  set_ship_heights(g);
  draw_meteors(g, figure_colour(kMeteorColours, draw_figure_choice(g)));
  finish_scene(g);
}

void set_up_ondas_de_energia(Game& g) {
  reseed_from_clock(g);
  draw_backdrop(g, {.dust_colour = 11, .ringed_colour = 1, .moon_colour = 8});
  set_ship_heights(g);
  const int choice = draw_figure_choice(g);
  draw_waves(g, figure_colour(kWaveColours, choice), choice);
  finish_scene(g);
}

}  // namespace vx
