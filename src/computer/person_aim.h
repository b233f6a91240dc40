// How the officer aims below the top level: as a person does, from the picture. It draws a line
// from its gun to the enemy, straight or once mirrored by the top or the bottom edge, looks along
// it on the screen for what stands in the way, fires, watches where the shot ended and corrects.
// It never flies a shot by the game's rule.
#pragma once

#include <vector>

#include "computer/aim.h"

namespace vx {

// A shot the officer saw end, with where both ships stood when it was fired.
struct SeenShot {
  Side side = Side::left;
  ShotPoint from{0, 0};    // the shooter's reference point
  ShotPoint target{0, 0};  // the other ship's
  float angulo = 0;
  Line line = Line::straight;  // the line the officer aimed along (straight for a person's shots)
  float aim_dy = 0;            // and where on the enemy's picture, below its middle
  ShotSighting::End end = ShotSighting::End::none;
  bool rebounded = false;
  ShotPoint at{0, 0};
};

// The shot that has just ended, as the game's last sighting shows it, read before either ship
// moves again: both stand where it was fired from and at.
SeenShot last_shot_seen(const Game& g);

// What the officer remembers of the present engagement: the shots it saw end and where it raised
// shields, until a battle begins. Only what was seen with both ships standing where they stand
// now counts: a ship that moves ends that engagement's lessons.
class Engagement {
 public:
  void forget();
  void saw(const SeenShot& shot);
  void shielded(Side side, ShotPoint at);
  // The side's shots fired with both ships where they stand now, oldest first.
  std::vector<SeenShot> from_here(const BattleState& s, Side side) const;
  // The places the side fired from at the enemy where it stands now, other than its own.
  std::vector<ShotPoint> places_left(const BattleState& s, Side side) const;
  bool shielded_here(const BattleState& s, Side side) const;

 private:
  std::vector<SeenShot> shots_;
  std::vector<std::pair<Side, ShotPoint>> shields_;
};

// The middle of the side's ship as the screen shows it: where a person looks when aiming at it.
ShotPoint picture_centre(const Game& g, Side side);

// How near the target a shot came, in pixels: how far above or below it the shot's line passed
// at its column, once bounced lines are unfolded, or how far from it the shot stopped short.
float miss_distance(const Game& g, const SeenShot& shot, ShotPoint target);

// Levels 1 to 4: the turn's place, angle and shield from the officer's own picture of the battle.
FiringPlan plan_person_turn(const Game& g, Side side, int level, const Engagement& memory,
                            OfficerRandom& rng);

}  // namespace vx
