// How often a backdrop moon's or ringed planet's fill finds its seed already in its own colour
// (an earlier disc, or the ring of a planet, lies on the centre), so that the fill paints nothing
// and the disc is left unfilled wherever what covers its centre does not reach. Every scene is set
// up on an empty arena at many clocks spread over the day, each a tick of its own and so a seed of
// its own for the generator.
//
//   fill_seed_census [SET_UPS]      (3000 a scene unless told)
//
// It draws exactly what the game draws: the build links it with the disc routines and the
// screen's fill wrapped (see bench/CMakeLists.txt), so it looks at each disc's seed at the
// moment of its fill without a line of the game changed.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "battle/battle.h"
#include "core/game.h"
#include "host/headless/headless_host.h"
#include "platform/platform.h"
#include "scenarios/scenario.h"
#include "scenarios/scenery.h"

namespace {

enum class Kind { none, moon, ringed_planet };

struct Count {
  long fills = 0;
  long covered = 0;
};

Kind drawing = Kind::none;
Count moons;
Count ringed_planets;
// Of the covered seeds, those already covered before the routine drew its first disc: by the
// rest of the backdrop rather than by a disc of the same routine's.
long covered_before_the_discs = 0;
vx::Framebuffer before_the_discs;

}  // namespace

// The build links this program with --wrap for the three routines below: the game's calls reach
// the wrapped_* functions, and real_* are the game's own. The names are the routines' symbols.
#define VX_SYMBOL(name) __asm__(name)
void real_draw_moons(vx::Game&, int, int) VX_SYMBOL("__real__ZN2vx10draw_moonsERNS_4GameEii");
void real_draw_ringed_planets(vx::Game&, int, int)
    VX_SYMBOL("__real__ZN2vx19draw_ringed_planetsERNS_4GameEii");
// Screen::flood_fill(float, float, int, int), its object first as every member call passes it.
void real_flood_fill(vx::Screen*, float, float, int, int)
    VX_SYMBOL("__real__ZN2vx6Screen10flood_fillEffii");

void wrapped_draw_moons(vx::Game& g, int count, int colour)
    VX_SYMBOL("__wrap__ZN2vx10draw_moonsERNS_4GameEii");
void wrapped_draw_ringed_planets(vx::Game& g, int count, int colour)
    VX_SYMBOL("__wrap__ZN2vx19draw_ringed_planetsERNS_4GameEii");
void wrapped_flood_fill(vx::Screen* screen, float x, float y, int fill, int border)
    VX_SYMBOL("__wrap__ZN2vx6Screen10flood_fillEffii");

void wrapped_draw_moons(vx::Game& g, int count, int colour) {
  drawing = Kind::moon;
  before_the_discs = g.p.screen.pixels();
  real_draw_moons(g, count, colour);
  drawing = Kind::none;
}

void wrapped_draw_ringed_planets(vx::Game& g, int count, int colour) {
  drawing = Kind::ringed_planet;
  before_the_discs = g.p.screen.pixels();
  real_draw_ringed_planets(g, count, colour);
  drawing = Kind::none;
}

// Inside those two routines every fill is a disc's, seeded at its centre and bounded by its own
// colour.
void wrapped_flood_fill(vx::Screen* screen, float x, float y, int fill, int border) {
  if (drawing != Kind::none) {
    Count& count = drawing == Kind::moon ? moons : ringed_planets;
    ++count.fills;
    if (screen->pixel_at(x, y) == (border & 15)) {
      ++count.covered;
      const int px = vx::to_pixel(x);
      const int py = vx::to_pixel(y);
      if (before_the_discs[static_cast<std::size_t>(py) * vx::kScreenWidth +
                           static_cast<std::size_t>(px)] == (border & 15))
        ++covered_before_the_discs;
    }
  }
  real_flood_fill(screen, x, y, fill, border);
}

int main(int argc, char** argv) {
  const long set_ups = argc > 1 ? std::atol(argv[1]) : 3000;
  if (set_ups <= 0) {
    std::fprintf(stderr, "fill_seed_census: SET_UPS must be a positive number\n");
    return 2;
  }
  constexpr double kDay = 86400;
  constexpr double kTicksPerSecond = 18.2;
  for (int scenario = 1; scenario <= 12; ++scenario) {
    moons = {};
    ringed_planets = {};
    covered_before_the_discs = 0;
    long set_ups_with_one = 0;
    for (long n = 0; n < set_ups; ++n) {
      // The middle of a tick, the ticks evenly spread over the day.
      const long tick = static_cast<long>(static_cast<double>(n) * kDay * kTicksPerSecond /
                                          static_cast<double>(set_ups));
      const double clock = (static_cast<double>(tick) + 0.5) / kTicksPerSecond;
      auto host = std::make_unique<vx::HeadlessHost>(clock);
      auto platform = std::make_unique<vx::Platform>(*host);
      auto game = std::make_unique<vx::Game>(*platform);
      // The arena as battle_start leaves it for the scene.
      vx::show_help_line(*game);
      vx::draw_arena(*game);
      game->s.scenario = scenario;
      const long covered_before = moons.covered + ringed_planets.covered;
      vx::set_up_scenario(*game);
      if (moons.covered + ringed_planets.covered > covered_before) ++set_ups_with_one;
    }
    const auto share = [](const Count& c) {
      return c.fills > 0 ? 100.0 * static_cast<double>(c.covered) / static_cast<double>(c.fills)
                         : 0.0;
    };
    const std::string_view name = vx::scene_info(scenario).name;
    std::printf(
        "scene %2d %.*s: set-ups=%ld covered seeds=%ld (in %ld set-ups; %ld covered before "
        "the routine drew a disc, the rest by an earlier disc of its own); moons %ld of %ld "
        "(%.2f%%), ringed "
        "planets %ld of %ld (%.2f%%)\n",
        scenario, static_cast<int>(name.size()), name.data(), set_ups,
        moons.covered + ringed_planets.covered, set_ups_with_one, covered_before_the_discs,
        moons.covered, moons.fills, share(moons), ringed_planets.covered, ringed_planets.fills,
        share(ringed_planets));
  }
  return 0;
}
