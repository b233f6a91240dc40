// The scenes that scatter many small objects over the middle of the arena: asteroids,
// satellites, congested space lanes and flying saucers.
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "core/reseed.h"
#include "core/star_field.h"
#include "platform/number_format.h"
#include "scenarios/scenario.h"
#include "scenarios/scenery.h"

namespace vx {
namespace {

// Every object of these scenes lands with its reference point in this box (x, y = floor(r × 360
// + 140), floor(r × 250 + 60)), so that even the longest turned figure stays inside the arena.
struct ObjectPlace {
  float x;
  float y;
};
ObjectPlace draw_object_place(Game& g) {
  const float x = g.p.random.draw(360, 140);
  const float y = g.p.random.draw(250, 60);
  return {x, y};
}

// A drawn k of 1..n picks from a table of n; the generator's draw never reaches n + 1.
template <typename T, std::size_t n>
const T& pick(const std::array<T, n>& table, float k) {
  return table[static_cast<std::size_t>(k) - 1];
}

// ---- satellites ----

constexpr std::array<std::string_view, 4> kSatelliteBodies{"5", "6", "8", "3"};
constexpr std::string_view kSatelliteOutline = "e5 r8 f5 d20 g5 l8 h5 u20 br5 p";
constexpr std::string_view kSatelliteStroke = "blr5";
constexpr std::string_view kSatellitePanels =
    "c0 e5 r8 f5 d20 g5 l8 h5 u20 f5 d20 bu20 r8 d20 bu20 e5 bl9";
constexpr std::string_view kSatelliteAntennas = "c8 u10 l5 u2 r10 d2 l5 bd35 d5 l5 d2 r10 u2 l5 ";

void draw_satellites(Game& g, int count) {
  const std::string_view body = pick(kSatelliteBodies, g.p.random.draw(4, 1));
  for (int i = 0; i < count; ++i) {
    const float heading = g.p.random.draw(8, 0) * 45;
    const ObjectPlace at = draw_object_place(g);
    std::string capsule = "ta" + format_number(heading) + "c";
    capsule.append(body).append(kSatelliteOutline).append(body).append(",").append(body);
    capsule.append(kSatelliteStroke);
    g.p.screen.plot(at.x, at.y);  // only places the pen; the first stroke covers the pixel
    g.p.run_drawing_string(capsule);
    g.p.screen.plot(at.x, at.y);
    g.p.run_drawing_string(kSatellitePanels);
    g.p.run_drawing_string(kSatelliteAntennas);
  }
}

// ---- vessels ----

// Each kind keeps its own heading with its colour: blue ones point right, brown ones up and to
// the right, grey ones up and to the left.
struct VesselKind {
  std::string_view heading;
  std::string_view colour;
};
constexpr std::array<VesselKind, 3> kVesselKinds{{{"0", "1"}, {"45", "6"}, {"135", "8"}}};
constexpr std::string_view kVesselHull =
    "u5 e7 d7 l6 br6 bu7 r30 d15 l34 h3 r37 d2 r3 l3 u2 bl7 u8 l5 d8 bu4 bl4 p";

void draw_vessels(Game& g, int count) {
  for (int i = 0; i < count; ++i) {
    const VesselKind& kind = pick(kVesselKinds, g.p.random.draw(3, 1));
    const ObjectPlace at = draw_object_place(g);
    std::string vessel = "ta";
    vessel.append(kind.heading).append("c").append(kind.colour).append(kVesselHull);
    vessel.append(kind.colour).append(",").append(kind.colour);
    g.p.screen.plot(at.x, at.y);
    g.p.run_drawing_string(vessel);
  }
}

// ---- flying saucers ----

constexpr float kSaucerRadius = 25;
constexpr float kSaucerAspect = 0.3f;
constexpr float kDomeRadius = 12;
constexpr float kDomeStart = 0;
constexpr float kDomeEnd = 3.1f;
constexpr float kDomeAspect = 1.5f;

void draw_dome(Game& g, float x, float y, int colour) {
  Screen& screen = g.p.screen;
  screen.draw_ellipse(x, y, kDomeRadius, colour, kDomeStart, kDomeEnd, kDomeAspect);
  screen.draw_line(x - 8, y, x + 8, y, colour);
}

void draw_flying_saucers(Game& g, int count) {
  Screen& screen = g.p.screen;
  for (int i = 0; i < count; ++i) {
    const ObjectPlace at = draw_object_place(g);
    const float x = at.x;
    const float y = at.y;
    screen.draw_ellipse(x, y, kSaucerRadius, 6, std::nullopt, std::nullopt, kSaucerAspect);
    screen.flood_fill(x, y + 5, 6, 6);
    screen.draw_ellipse(x, y, kSaucerRadius, 0, std::nullopt, std::nullopt, kSaucerAspect);
    // The dome's outline is drawn twice: in green to wall in its fill, then in black as its rim.
    draw_dome(g, x, y, 2);
    screen.flood_fill(x, y - 2, 2, 2);
    draw_dome(g, x, y, 0);
    screen.draw_line(x - 15, y + 7, x - 20, y + 12, 8);
    screen.draw_line(x + 14, y + 7, x + 19, y + 12, 8);
  }
}

// ---- asteroids ----

constexpr std::array<int, 3> kAsteroidColours{5, 6, 8};
constexpr int kAsteroidSteps = 20;

std::int16_t round_to_star(float v) {
  return static_cast<std::int16_t>(std::nearbyint(v));
}

// The title's warp field run twenty steps over a fresh table packed into the middle of the
// arena: its last frame is a stream of asteroids out of the lower right corner. The cache is
// left as the title (or the last asteroid battle) left it, so the first step erases those old
// discs, which may bite small holes into the backdrop.
void draw_asteroid_field(Game& g) {
  const int colour = pick(kAsteroidColours, g.p.random.draw(3, 1));
  for (Star& star : g.stars) {
    const float x = g.p.random.random_unit() * 240 + 250;
    const float y = g.p.random.random_unit() * 300 + 50;
    const float depth = g.p.random.random_unit() * 300;
    star.x = round_to_star(x);
    star.y = round_to_star(y);
    star.depth = round_to_star(depth);
  }
  g.s.effect_colour = colour;
  for (int step = 0; step < kAsteroidSteps; ++step) warp_step(g);
}

void repaint_right_frame_bar(Game& g) {
  g.p.screen.fill_box(632, 0, 640, 360, 7);
}

}  // namespace

void set_up_asteroides(Game& g) {
  reseed_from_clock(g);
  draw_twinkle_stars(g, 20, 14);
  draw_star_dust(g, 11);
  draw_asteroid_field(g);
  draw_moons(g, 7, 1);
  draw_satellites(g, 5);
  // The far end of the stream is drawn and erased on the frame.
  repaint_right_frame_bar(g);
  set_ship_heights(g);
  set_scene_limits(g);
  show_scene_name(g);
  draw_lithium_crystals(g);
}

void set_up_satelites(Game& g) {
  reseed_from_clock(g);
  draw_twinkle_stars(g, 20, 14);
  draw_star_dust(g, 7);
  draw_ringed_planets(g, 4, 1);
  draw_ringed_planets(g, 7, 4);
  draw_satellites(g, 7);
  set_ship_heights(g);
  show_scene_name(g);
  draw_lithium_crystals(g);
  set_scene_limits(g);
}

void set_up_congestionamento_espacial(Game& g) {
  reseed_from_clock(g);
  draw_twinkle_stars(g, 20, 3);
  draw_star_dust(g, 7);
  draw_moons(g, 4, 2);
  draw_moons(g, 4, 4);
  draw_vessels(g, 20);
  set_ship_heights(g);
  show_scene_name(g);
  draw_lithium_crystals(g);
  set_scene_limits(g);
}

void set_up_ovni(Game& g) {
  reseed_from_clock(g);
  draw_twinkle_stars(g, 20, 14);
  draw_star_dust(g, 7);
  draw_moons(g, 4, 5);
  draw_ringed_planets(g, 4, 1);
  draw_flying_saucers(g, 15);
  set_ship_heights(g);
  show_scene_name(g);
  draw_lithium_crystals(g);
  set_scene_limits(g);
}

}  // namespace vx
