#include "battle/space_attack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "battle/panel.h"
#include "battle/ships.h"
#include "shell/run_game.h"
#include "support/battle_helpers.h"
#include "support/whole_game.h"

namespace vx {
namespace {

using namespace test;

std::string idle(int reads) {
  return "idle:" + std::to_string(reads);
}

// A game stopped in Side 1's first key loop whose arena has been emptied, with the side's attack
// due: the state the turn dispatch leaves after drawing the panel with the warning icon.
struct AttackGame {
  AttackGame(Side attacker, int kind) : side(attacker) {
    keys_to_first_key_loop(t.host);
    t.run();
    t.p.screen.fill_box(10, 18, 631, 349, 0);
    ShipState& ship = t.g.s.ship(side);
    ship.event_phase = EventPhase::test_die;
    ship.event_die = kAttackFace;
    ship.event_kind = static_cast<EventKind>(kind);
    draw_panel(t.g, side);
    ship.event_phase = EventPhase::draw_die;
    t.g.s.turn = turn_of(side);
    tones_before = t.host.sound_log().size();
  }

  // The keys that let the alarm go at once and release the bomb at the given step of the
  // flight, followed by enough empty reads for the bomb's whole fall.
  void release_at_step(int step) {
    keys(t.host, {"Space", "idle:1", idle(2 * step + 1), "Space", idle(3 * 700)});
  }
  // The step at which a bomb released must be let go to meet the point (x, y): the point under
  // the bomb is attack_x + 19, bomb_y + 18, and both move one pixel per step for kind 1.
  int release_step_for(float x, float y) const {
    const float fall = y - 43;
    const float along = side == Side::left ? x - 32 : 619 - x;
    return static_cast<int>(along - fall);
  }

  Phase attack() {
    Phase next = Phase::quit;
    EXPECT_TRUE(run_until_script_ends([&] {
      next = through_hand_overs(t.g, space_attack(t.g, side));
    })) << "the attack was still waiting for keys";
    return next;
  }

  // The tones of the attack, in order.
  std::vector<float> tone_frequencies() const {
    std::vector<float> hz;
    const std::vector<LoggedSound>& log = t.host.sound_log();
    for (std::size_t i = tones_before; i < log.size(); ++i)
      if (!log[i].cut) hz.push_back(log[i].sound.hz);
    return hz;
  }
  bool sounded(float hz) const {
    const std::vector<float> all = tone_frequencies();
    return std::find(all.begin(), all.end(), hz) != all.end();
  }
  int pixels_of_colour(int colour, int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += t.pixel(x, y) == colour;
    return n;
  }

  TestGame t;
  Side side;
  std::size_t tones_before = 0;
};

std::vector<int> strip_pixels(const TestGame& t) {
  std::vector<int> pixels;
  for (int y = 25; y <= 39; ++y)
    for (int x = 12; x <= 630; ++x) pixels.push_back(t.pixel(x, y));
  return pixels;
}

std::string side_name(Side side) {
  return "side " + std::to_string(static_cast<int>(side));
}

// Without a bomb the attacker crosses, the strip under it comes back and the turn passes. Side 2's
// attacker runs from y 24 to y 40, one row beyond the saved strip at each edge, and what it paints
// there stays.
TEST(SpaceAttack, WithoutABombTheAttackerCrossesAndTheTurnPasses) {
  struct Case {
    Side side;
    int drawn_steps;  // Side 1 from x 13 to 599, Side 2 from 600 down to 12
    int steps;        // Side 1 ends at 600; Side 2 passes 11 undrawn and ends at 10
    bool wipes_rows_outside_the_strip;
  } cases[] = {{Side::left, 587, 588, false}, {Side::right, 589, 591, true}};
  for (const Case& c : cases) {
    AttackGame a(c.side, 1);
    const std::string what = side_name(c.side);
    ScreenOnFailure keep(a.t, "attack_without_bomb_" + std::to_string(int(c.side)));
    Screen& screen = a.t.p.screen;
    screen.fill_box(100, 27, 500, 36, 5);  // scenery under the attacker's path
    screen.fill_box(12, 24, 630, 24, 5);
    screen.fill_box(12, 40, 630, 40, 5);
    const std::vector<int> strip_before = strip_pixels(a.t);
    const ShipState before = a.t.g.s.ship(c.side);
    keys(a.t.host, {"Space", "idle:1", idle(2 * c.steps)});

    EXPECT_EQ(a.attack(), Phase::turn_start) << what;
    EXPECT_EQ(a.t.g.s.turn, turn_of(other_side(c.side))) << what;
    EXPECT_EQ(a.t.g.s.ship(c.side).tiros, before.tiros) << what;
    EXPECT_EQ(a.t.g.s.ship(c.side).tiros_total, before.tiros_total) << what;
    EXPECT_TRUE(strip_pixels(a.t) == strip_before) << what;
    EXPECT_EQ(a.t.text_at(1, 2, 5), " Ang(") << what << ": the help line is back";
    EXPECT_EQ(int(a.tone_frequencies().size()), 2 * c.drawn_steps) << what;
    EXPECT_EQ(a.t.text_at(23, c.side == Side::left ? 4 : 43, 18), " ATAQUE ESPACIAL !") << what;
    const int kept =
        a.pixels_of_colour(5, 50, 24, 600, 24) + a.pixels_of_colour(5, 50, 40, 600, 40);
    EXPECT_EQ(kept == 0, c.wipes_rows_outside_the_strip) << what;
  }
}

// The message band keeps the attack colour under the bomb: Side 2's kind 1 (9) lets it through to
// the bottom frame, every other colour (3 and 4) is a stop colour and bursts the bomb there.
TEST(SpaceAttack, ABombThatMeetsNothingInTheArena) {
  struct Case {
    Side side;
    int kind;
    bool bursts_on_band;
  } cases[] = {{Side::left, 1, true},
               {Side::left, 2, true},
               {Side::right, 2, true},
               {Side::right, 1, false}};
  for (const Case& c : cases) {
    AttackGame a(c.side, c.kind);
    const std::string what = side_name(c.side) + " kind " + std::to_string(c.kind);
    ScreenOnFailure keep(a.t,
                         "bomb_through_" + std::to_string(int(c.side)) + std::to_string(c.kind));
    const ShipState before = a.t.g.s.ship(c.side);
    a.release_at_step(0);

    EXPECT_EQ(a.attack(), Phase::turn_start) << what;
    EXPECT_EQ(a.t.g.s.turn, turn_of(other_side(c.side))) << what;
    const int counted = c.bursts_on_band ? 1 : 0;
    EXPECT_EQ(a.t.g.s.ship(c.side).tiros, before.tiros + counted) << what;
    EXPECT_EQ(a.t.g.s.ship(c.side).tiros_total, before.tiros_total + counted) << what;
    const std::vector<float> hz = a.tone_frequencies();
    if (c.bursts_on_band) {
      EXPECT_EQ(hz.back(), 320) << what << ": the crater's last tone";
    } else {
      EXPECT_EQ(hz.back(), 900 - 2 * 341) << what << ": the last bomb tone is at bomb_y 341";
      EXPECT_EQ(a.pixels_of_colour(10, 10, 18, 631, 369), 0) << what << ": the bomb is erased";
    }
  }
}

// The bomb meets the enemy ship where it stands: the explosion, the enemy falls, and the hit is
// scored as the first shot since the last change of rank.
TEST(SpaceAttack, ABombOnTheEnemyShipScoresAHit) {
  struct Case {
    Side side;
    float dx, dy;  // a point inside the enemy ship, from its reference point
  } cases[] = {{Side::left, 8, 4}, {Side::right, 5, 0}};
  for (const Case& c : cases) {
    AttackGame a(c.side, 1);
    const Side enemy = other_side(c.side);
    ScreenOnFailure keep(a.t, "bomb_hit_" + std::to_string(int(c.side)));
    draw_ship(a.t.g, enemy);
    const ShipState& target = a.t.g.s.ship(enemy);
    const float tx = target.x + c.dx, ty = target.y + c.dy;
    ASSERT_EQ(a.t.pixel(int(tx), int(ty)), target.colour) << side_name(c.side);
    const int total_before = a.t.g.s.ship(c.side).tiros_total;
    a.release_at_step(a.release_step_for(tx, ty));
    keys(a.t.host, {"Space"});

    EXPECT_EQ(a.attack(), Phase::battle_start) << side_name(c.side);
    EXPECT_TRUE(a.sounded(15 * 1 + 650)) << side_name(c.side) << ": the hit explosion";
    EXPECT_GT(a.t.g.s.ship(enemy).y, 330) << side_name(c.side) << ": the enemy fell";
    EXPECT_EQ(a.t.g.s.ship(c.side).tiros_total, total_before + 1) << side_name(c.side);
    EXPECT_EQ(a.t.g.s.ship(c.side).posto, 3) << side_name(c.side);
    EXPECT_EQ(a.t.g.s.ship(c.side).de1a, 1) << side_name(c.side);
  }
}

// Scenery stops the bomb in a burst: a broken yellow ring, then the crater; it counts as a shot.
TEST(SpaceAttack, ABombOnAnObstacleBurstsAndCounts) {
  struct Case {
    Side side;
    int crater_colour;
    float burst_dy;  // the burst centre from the point under the bomb
  } cases[] = {{Side::left, 11, 0}, {Side::right, 10, -1}};
  for (const Case& c : cases) {
    AttackGame a(c.side, 1);
    ScreenOnFailure keep(a.t, "bomb_obstacle_" + std::to_string(int(c.side)));
    const float tx = c.side == Side::left ? 132 : 519, ty = 143;
    a.t.p.screen.fill_box(tx - 20, ty, tx + 20, ty + 30, 13);
    a.t.p.screen.fill_box(200, 28, 400, 34, 5);
    const std::vector<int> strip_before = strip_pixels(a.t);
    const ShipState before = a.t.g.s.ship(c.side);
    a.release_at_step(0);

    EXPECT_EQ(a.attack(), Phase::turn_start) << side_name(c.side);
    EXPECT_EQ(a.t.g.s.turn, turn_of(other_side(c.side)));
    EXPECT_EQ(a.t.g.s.ship(c.side).tiros, before.tiros + 1);
    EXPECT_EQ(a.t.g.s.ship(c.side).tiros_total, before.tiros_total + 1);
    EXPECT_TRUE(strip_pixels(a.t) == strip_before) << side_name(c.side);
    const std::vector<float> hz = a.tone_frequencies();
    const std::vector<float> burst_tones{270, 310, 350, 390, 430, 480, 440, 400, 360, 320};
    ASSERT_GE(hz.size(), burst_tones.size());
    EXPECT_TRUE(std::equal(burst_tones.begin(), burst_tones.end(), hz.end() - 10))
        << side_name(c.side) << ": the ring's rising tones, then the crater's falling ones";
    const int cy = static_cast<int>(ty + c.burst_dy), cx = static_cast<int>(tx);
    // The crater's outermost ring, 9 pixels out (Side 2's two ellipses meet in the same points).
    for (const auto& [dx, dy] : {std::pair{9, 0}, {-9, 0}, {0, 9}, {0, -9}})
      EXPECT_EQ(a.t.pixel(cx + dx, cy + dy), c.crater_colour)
          << side_name(c.side) << " at " << dx << ", " << dy;
    EXPECT_GT(a.pixels_of_colour(0, cx - 15, cy, cx + 15, cy + 25), 0)
        << side_name(c.side) << ": the black rings cut into the obstacle";
    EXPECT_EQ(a.pixels_of_colour(c.side == Side::left ? 11 : 10, 10, 18, 631, ty - 12), 0)
        << side_name(c.side) << ": no bomb dot left on the way down";
  }
}

// A lithium crystal under the bomb costs the attacker a rank; its ship stays where it is.
TEST(SpaceAttack, ABombOnACrystalLosesAPromotion) {
  AttackGame a(Side::left, 1);
  ScreenOnFailure keep(a.t);
  ShipState& ship = a.t.g.s.ship(Side::left);
  ship.posto = 3;
  ship.tiros = 2;
  const float y_before = ship.y;
  a.t.p.screen.fill_box(120, 143, 140, 160, 12);
  a.release_at_step(0);
  keys(a.t.host, {"Space"});

  EXPECT_EQ(a.attack(), Phase::battle_start);
  EXPECT_TRUE(a.sounded(5 * 1 + 50)) << "the crystal burst";
  EXPECT_EQ(ship.posto, 2);
  EXPECT_EQ(ship.tiros, 0);
  EXPECT_EQ(ship.y, y_before) << "the ship does not fall";
  EXPECT_EQ(a.t.g.s.turn, Turn::right);
  EXPECT_EQ(a.t.text_at(23, 12, 16), " CRISTAL LITIO !");
}

// The alarm waits for exactly a space; in the flight Esc quits at either of its reads, and each
// read has its own purpose. Every pass of the alarm and every drawn step sounds 50 and 40 Hz.
TEST(SpaceAttack, KeysOfTheAlarmAndTheFlight) {
  constexpr int kSweep = 10;  // the quit sequence's rising tones
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    Phase ends_in;
    int tones;
    bool bomb_fell;
  } cases[] = {
      {"Esc, R and Enter in the alarm",
       {"Esc", "\"R\"", "Enter", "Esc", "Space", "idle:1", "Esc"},
       Phase::quit,
       2 * 4 + kSweep,
       false},
      {"Esc before the bomb",
       {"Space", "idle:1", "idle:20", "Esc"},
       Phase::quit,
       2 * 10 + kSweep,
       false},
      {"Esc after the bomb",
       {"Space", "idle:1", "idle:1", "Space", "Esc"},
       Phase::quit,
       2 + kSweep,
       false},
      {"Esc a few steps into the fall",
       {"Space", "idle:1", "idle:1", "Space", "idle:7", "Esc"},
       Phase::quit,
       3 * 3 + kSweep,
       true},
      {"a space read as the Esc check is lost",
       {"Space", "idle:1", "Space", idle(2 * 588)},
       Phase::turn_start,
       2 * 587,
       false},
  };
  for (const Case& c : cases) {
    AttackGame a(Side::left, 1);
    for (const std::string& k : c.keys) keys(a.t.host, {k});
    EXPECT_EQ(a.attack(), c.ends_in) << c.what;
    const std::vector<float> hz = a.tone_frequencies();
    EXPECT_EQ(int(hz.size()), c.tones) << c.what;
    if (!hz.empty()) {
      EXPECT_EQ(hz[0], 50) << c.what;
    }
    EXPECT_EQ(a.sounded(900 - 2 * 25), c.bomb_fell) << c.what << ": the bomb's first tone";
  }
}

// Kind 2's attacker jerks along by 0, 1 or 2 pixels a step, drawn from the generator.
TEST(SpaceAttack, KindTwoMovesJerkily) {
  AttackGame a(Side::left, 2);
  ScreenOnFailure keep(a.t);
  EXPECT_EQ(a.t.g.s.effect_colour, 4);
  Random predicted = a.t.g.p.random;
  std::vector<float> xs{13};
  std::vector<int> moves;
  while (xs.back() < 600) {
    moves.push_back(static_cast<int>(predicted.draw(3, 0)));
    xs.push_back(xs.back() + moves.back());
  }
  ASSERT_NE(std::count(moves.begin(), moves.end(), 0), 0);
  ASSERT_NE(std::count(moves.begin(), moves.end(), 2), 0);

  const int stop_after = 100;
  keys(a.t.host, {"Space", "idle:1", idle(2 * stop_after)});
  EXPECT_FALSE(run_until_script_ends([&] { space_attack(a.t.g, Side::left); }));
  const Image& attacker = a.t.g.attacker_image[0];
  const int at = static_cast<int>(xs[stop_after - 1]);
  for (int y = 0; y < attacker.height; ++y)
    for (int x = 0; x < attacker.width; ++x)
      ASSERT_EQ(a.t.pixel(at + x, 25 + y), attacker.pixels[y * attacker.width + x])
          << "the attacker where the drawn moves put it, at (" << x << ", " << y << ")";
  EXPECT_GT(a.pixels_of_colour(4, at, 25, at + 29, 39), 20) << "a red attacker";

  AttackGame whole(Side::left, 2);
  predicted = whole.t.g.p.random;
  int drawn = 0;
  for (float x = 13; x < 600; x += predicted.draw(3, 0)) ++drawn;
  keys(whole.t.host, {"Space", "idle:1", idle(2 * drawn + 2)});
  EXPECT_EQ(whole.attack(), Phase::turn_start);
  EXPECT_EQ(int(whole.tone_frequencies().size()), 2 * drawn);
}

// Through the turns: a die of 1 shows the attacker in the side's sight for the rest of that turn,
// and the side's next turn is the attack.
TEST(SpaceAttack, ComesAtTheSidesNextTurn) {
  TestGame t;
  ScreenOnFailure keep(t);
  keys_to_first_key_loop(t.host);
  t.run();
  ShipState& left = t.g.s.ship(Side::left);
  ASSERT_EQ(left.event_phase, EventPhase::test_die);
  left.event_die = kAttackFace;
  left.event_kind = EventKind::steady;
  // Both shots leave the arena at their first step and end the turn without touching anything.
  left.angulo = -90;
  t.g.s.ship(Side::right).angulo = -90;

  keys(t.host, {"\".\""});  // a move redraws the live half of the panel
  run_until_script_ends([&] { key_loop(t.g, Side::left); });
  EXPECT_EQ(t.g.s.effect_colour, 3);
  int icon_pixels = 0;
  for (int y = 405; y <= 440; ++y)
    for (int x = 140; x <= 180; ++x) icon_pixels += t.pixel(x, y) == 3;
  EXPECT_GT(icon_pixels, 20) << "the cyan attacker in Side 1's sight";

  keys(t.host, {"Enter", "idle:1", "idle:1", "Enter", "idle:1", "idle:1", "idle:1"});
  run_until_script_ends([&] {
    for (Phase next = key_loop(t.g, Side::left); next != Phase::quit;) next = enter(t.g, next);
  });
  EXPECT_EQ(t.g.waiting_in, Reading::space_attack);
  EXPECT_EQ(t.g.s.turn, Turn::left);
  EXPECT_EQ(left.event_phase, EventPhase::draw_die);
  EXPECT_EQ(t.text_at(23, 4, 34), " ATAQUE ESPACIAL !  (tecle BARRA) ");
  EXPECT_EQ(t.pixel(14, 351), 3) << "the band in the attack colour";
  const std::vector<LoggedSound>& log = t.host.sound_log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2].sound.hz, 50) << "the alarm";
  EXPECT_EQ(log.back().sound.hz, 40);
}

}  // namespace
}  // namespace vx
