// What every level of the computer officer shares (its own generator, its copy of the battle,
// its fuel budget, its bombs), and the ace's way of choosing where to fire from: it traces
// candidate shots over a copy of the screen with the battle's own flight rule.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/shot_path.h"
#include "core/game.h"
#include "host/headless/headless_host.h"

namespace vx {

// The officer's own generator: seeded once, never the game's.
class OfficerRandom {
 public:
  explicit OfficerRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  double unit();                     // [0, 1)
  int below(int n);                  // 0 .. n-1
  double roughly_normal(double sd);  // mean 0, about the given spread
 private:
  std::uint64_t state_;
};

// The computer's own platform over a headless host, holding a copy of the battle: the screen
// and the state. It moves ships and raises shields there by the game's own drawing, never on
// the real screen, and with the sound as the game has it.
class ShadowBattle {
 public:
  ShadowBattle();
  void copy_from(const Game& g);
  // The side's ship moved to the height and turned to the angle, as the key loop would leave it.
  void place_ship(Side side, float y, float angulo);
  void raise_shield(Side side);
  const Game& game() const { return *game_; }

 private:
  std::unique_ptr<HeadlessHost> host_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Game> game_;
};

// The skill of a computer officer, from 1 to 5: a beginner, a cadet, an officer (the default),
// a veteran and an ace.
inline constexpr int kBeginner = 1;
inline constexpr int kCadet = 2;
inline constexpr int kOfficer = 3;
inline constexpr int kVeteran = 4;
inline constexpr int kAce = 5;
inline constexpr int kLowestLevel = kBeginner;
inline constexpr int kHighestLevel = kAce;

// The lines a person sees from the gun to the enemy: straight, or bounced once off an edge.
enum class Line { straight, over_top, under_bottom };

// Where to fire from this turn: the place and angle to steer to, a shield, the line the officer
// aimed along, and (at the top level) whether the trace on the copy says the shot hits.
struct FiringPlan {
  float x = 0;
  float y = 0;
  float angulo = 0;
  bool shield = false;
  bool hits = false;
  Line line = Line::straight;
  float aim_dy = 0;  // where on the enemy's picture: pixels below its middle
};

// The ace's search: every height the tank allows (nearest first) at the ship's x, and at each
// height every angle whose line, straight or once mirrored by the top or bottom edge, passes
// near the enemy ship; the first height with a traced hit wins, with the fewest turns of the
// gun. budget is the number of paid steps the search may spend.
struct SearchResult {
  bool found = false;
  float y = 0;
  float angulo = 0;
};
SearchResult search_hit(const BattleState& s, Side side, const Framebuffer& pixels, int budget);

// The ace's decision of one turn: the search, then the checks on its copy of the battle.
FiringPlan plan_ace_turn(const Game& g, Side side, ShadowBattle& shadow);

// When to drop the bomb of a space attack: the pass of the attacker's flight at which the space
// bar releases it, or -1 to let the attacker pass. Read from the screen as if the attacker moved
// one pixel per pass: the middle of the passes whose bomb meets the enemy, missed by a few
// passes more the lower the level.
int plan_bomb_release(const Game& g, Side side, int level, OfficerRandom& rng);

// The paid steps a side may spend this turn and never empty its tank.
int fuel_budget(const ShipState& ship);

}  // namespace vx
