// The three scenes built around a fixed picture: the web, the drifting starship and the launch
// site on Earth. Every draw of the generator sits where the scene's order puts it, since that
// order decides the picture a given clock gives.
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "core/reseed.h"
#include "platform/number_format.h"
#include "scenarios/figure_fill.h"
#include "scenarios/scenario.h"
#include "scenarios/scenery.h"

namespace vx {
namespace {

// ---- The web -------------------------------------------------------------------------------

constexpr std::string_view kStrandDown = "ta0 C14 f280";
constexpr std::string_view kStrandUp = "c14 ta0 e280";
constexpr std::string_view kSpinnerBlue = "c1 ta70 g20 ta20 f20 ta70 e20 ta20 h20 ta10 bf5 p1,1";
constexpr std::string_view kSpinnerYellow =
    "ta0 c14 ta70 g20 ta20 f20 ta70 e20 ta20 h20 ta10 bf5 p14,14";

// A web-spinner sits on the strand drawn down from strand_x; the last stroke of its cut breaks
// the strand beside it.
struct Spinner {
  int strand_x;  // the pass of the web that draws it
  float x, y;
  int first_colour;  // of the pixel plotted before the blue kite
  std::string_view cut;
};
constexpr std::array<Spinner, 2> kSpinners = {{
    {80, 130, 100, 1, "ta0 c0 bf20 ta40 e8 g8 ta57 h10 ta70 c0 be22 ta0 h50"},
    {330, 480, 250, 12, "ta0 c0 bf20 ta40 e8 g8 ta57 h10 ta21 c0 bf22 ta0 f50"},
}};

void draw_spinner(Game& g, const Spinner& s) {
  g.p.screen.plot(s.x, s.y, s.first_colour);
  g.p.run_drawing_string(kSpinnerBlue);
  g.p.screen.plot(s.x, s.y, 14);
  g.p.run_drawing_string(kSpinnerYellow);
  g.p.run_drawing_string(s.cut);
}

void draw_web(Game& g) {
  for (int x = 30; x <= 350; x += 50) {
    g.p.screen.plot(static_cast<float>(x), 50, 14);
    g.p.run_drawing_string(kStrandDown);
    for (const Spinner& s : kSpinners)
      if (s.strand_x == x) draw_spinner(g, s);
    g.p.screen.plot(static_cast<float>(x), 330, 14);
    g.p.run_drawing_string(kStrandUp);
  }
}

// ---- The drifting starship -----------------------------------------------------------------

constexpr float kHullAngle = 20;

// One outline of the ship: fixed strokes, then a run of six-pixel strokes each turned further
// clockwise, tracing the rim around the saucer, then fixed strokes back to the start.
struct ShipOutline {
  float pen_x, pen_y;
  std::string_view start;
  float step;               // of the running value that sets the turn of each rim stroke
  std::string_view finish;  // follows "ta" and the hull angle
};
constexpr ShipOutline kHull = {165, 150, "ta20 c8 r110 d20 l55 f20 r50", 6,
                               "l50 g20 r55 d20 l110 u20 r30 e20 u85 h22 l30 u20"};
constexpr ShipOutline kInnerOutline = {
    168, 152, "ta20 c6 r104 d14 l58 f26 r53", 6.4f,
    "l51 g25 r57 d15 l105 u14 r28 e22 u87 h23 l28 u16 bf10 p8,8"};
constexpr std::string_view kHullFill = "br5 bd5 p8,8";

void draw_ship_outline(Game& g, const ShipOutline& o) {
  g.p.screen.plot(o.pen_x, o.pen_y);  // only places the pen; the first stroke covers the pixel
  g.p.run_drawing_string(o.start);
  // The running value is a single, accumulated step by step: with 6.4 its rounding decides
  // where each turn angle's floor falls.
  for (float i = 100; i <= 390; i += o.step) {
    const float turn = std::floor(kHullAngle / 2 - i + 120);
    g.p.run_drawing_string("ta" + format_number(turn) + " e6");
  }
  g.p.run_drawing_string("ta" + format_number(kHullAngle) + std::string(o.finish));
}

void draw_saucer(Game& g) {
  constexpr float cx = 375, cy = 162;
  Screen& screen = g.p.screen;
  screen.draw_ellipse(cx, cy, 65, 6);
  screen.draw_ellipse(cx, cy, 15, 6);
  screen.flood_fill(cx + 10, cy, 6, 6);
  screen.draw_ellipse(cx, cy, 15, 7);
  screen.draw_ellipse(cx, cy, 5, 8);
  screen.flood_fill(cx, cy, 8, 8);
  screen.draw_ellipse(cx, cy, 5, 7);
}

// ---- The mission on Earth ------------------------------------------------------------------

constexpr std::array<int, 5> kTowerColours = {3, 4, 5, 13, 14};

constexpr float kGround = 330;
constexpr float kTowerHeight = 250;
constexpr float kTowerCell = 20;

void draw_crescent_moon(Game& g, float bx, float my) {
  Screen& screen = g.p.screen;
  // A yellow twinkle star may lie on the seed.
  outline_and_fill(screen, bx - 95, my - 220, 14, [&](Screen& s) {
    s.draw_ellipse(bx - 80, my - 220, 20, 14, 1.4f, 5.0f);
    s.draw_ellipse(bx - 70, my - 221, 20, 14, 1.9f, 4.5f);
  });
}

void draw_lattice_tower(Game& g, float bx, int colour) {
  Screen& screen = g.p.screen;
  float h = kTowerHeight;
  screen.draw_box(bx, kGround, bx + kTowerCell, kGround - h, colour);
  // The count is fixed before the loop: the cell at the foot, shorter than the others, gets no
  // cross.
  const int crosses = static_cast<int>(std::floor(kTowerHeight / kTowerCell));
  for (int k = 1; k <= crosses; ++k) {
    screen.draw_line(bx, kGround - h, bx + kTowerCell, kGround - h + kTowerCell, colour);
    screen.draw_line(bx, kGround - h + kTowerCell, bx + kTowerCell, kGround - h, colour);
    h -= kTowerCell;
  }
}

constexpr std::string_view kArmAndNose =
    "c6 ta0 r15 d20 l15 br15 u40 ta25 e30 ta340 f30 ta0 l31 be5 p6,6";
// The stages and the legged base, one string each, drawn downwards from under the nose.
constexpr std::array<std::string_view, 4> kRocketBody = {
    "c8 u20 r32 d30 l32 u20 br2 p8,8 bl2 bd22",
    "c6 r32 d70 l32 u70 bd2 br2 p6,6 bl2 bd70",
    "c8 r32 d70 l32 u70 bd2 br2 p8,8",
    "bl2 bd70 c6 r40 d70 l5 u60 l5 d50 l27 u50 l5 d60 l5 u70 r6 bf2 p6,6",
};

void draw_rocket(Game& g, float bx) {
  g.p.screen.plot(bx + 21, 100);  // only places the pen
  g.p.run_drawing_string(kArmAndNose);
  g.p.screen.plot(bx + 36, 101);
  for (std::string_view part : kRocketBody) g.p.run_drawing_string(part);
}

// A puff is a stack of arcs of growing radius around one centre.
struct Puff {
  float dx, dy, largest_radius, end, aspect;
};
constexpr std::array<Puff, 7> kPuffs = {{
    {0, 5, 10, 3.4f, 1.5f},
    {7, 0, 11, 3.0f, 2.0f},
    {20, 0, 16, 3.5f, 1.5f},
    {34, 0, 10, 3.0f, 1.5f},
    {50, 0, 10, 3.0f, 1.0f},
    {64, 0, 8, 3.0f, 0.7f},
    {75, 6, 10, 3.4f, 1.5f},
}};
// The arcs that round off the cloud's top, drawn over the puffs and the base.
struct OutlineArc {
  float dx, dy, radius, end, aspect;
};
constexpr std::array<OutlineArc, 4> kCloudOutline = {{
    {0, 5, 10, 3.4f, 1.5f},
    {20, 0, 16, 3.2f, 1.5f},
    {50, 0, 10, 3.0f, 1.0f},
    {75, 6, 10, 3.0f, 1.5f},
}};
constexpr int kCloudColour = 7;

void draw_cloud(Game& g, float x, float y) {
  Screen& screen = g.p.screen;
  for (const Puff& p : kPuffs)
    for (float radius = 1; radius <= p.largest_radius; ++radius)
      screen.draw_ellipse(x + p.dx, y + p.dy, radius, kCloudColour, 0.0f, p.end, p.aspect);
  screen.fill_box(x - 3, y, x + 72, y + 6, kCloudColour);
  screen.fill_box(x - 6, y + 6, x + 82, y + 10, kCloudColour);
  for (const OutlineArc& a : kCloudOutline)
    screen.draw_ellipse(x + a.dx, y + a.dy, a.radius, kCloudColour, 0.0f, a.end, a.aspect);
}

void draw_clouds(Game& g) {
  const float count = g.p.random.draw(5, 5);
  for (float n = 0; n < count; ++n) {
    const float x = g.p.random.draw(500, 20);
    const float y = g.p.random.draw(150, 80);
    draw_cloud(g, x, y);
  }
}

}  // namespace

void set_up_teia_meravina(Game& g) {
  reseed_from_clock(g);
  set_ship_heights(g);
  draw_twinkle_stars(g, 25, 1);
  draw_star_dust(g, 7);
  draw_moons(g, 5, 8);
  draw_moons(g, 5, 6);
  draw_web(g);
  // Here the crystals come before the name, so the name's cells cut any crystal under them.
  draw_lithium_crystals(g);
  set_scene_limits(g);
  show_scene_name(g);
}

void set_up_nave_a_deriva(Game& g) {
  reseed_from_clock(g);
  set_ship_heights(g);
  draw_twinkle_stars(g, 25, 14);
  draw_star_dust(g, 7);
  draw_moons(g, 5, 1);
  draw_ringed_planets(g, 5, 5);
  draw_ship_outline(g, kHull);
  g.p.run_drawing_string(kHullFill);
  // The inner outline's own fill seeds inside the grey hull and leaves the brown lines standing.
  draw_ship_outline(g, kInnerOutline);
  draw_saucer(g);
  show_scene_name(g);
  draw_lithium_crystals(g);
  set_scene_limits(g);
}

void set_up_missao_terra(Game& g) {
  reseed_from_clock(g);
  draw_twinkle_stars(g, 20, 14);
  draw_star_dust(g, 10);
  set_ship_heights(g);
  const int tower_colour = kTowerColours[static_cast<std::size_t>(g.p.random.draw(5, 1)) - 1];
  // The ground's lower rows lie on the frame, whose bar every turn start draws again.
  g.p.screen.fill_box(15, kGround, 626, 360, 8);
  const float bx = g.p.random.draw(250, 200);
  const float my = g.p.random.draw(45, 300);
  draw_crescent_moon(g, bx, my);
  draw_lattice_tower(g, bx, tower_colour);
  draw_rocket(g, bx);
  show_scene_name(g);
  draw_clouds(g);
  draw_lithium_crystals(g);
  set_scene_limits(g);
}

}  // namespace vx
