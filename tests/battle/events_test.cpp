/*
 * Plays short key scripts on a prepared duel and checks what a raised shield and the two ways of
 * losing a promotion leave in the state, on the screen and in the sound log. A play that returns
 * nothing means the script ran out with the game still waiting, while a returned phase means the
 * turn or battle moved on. The ships start near x 50 and 580 at a scale of 0.9, from which the
 * probed pixels are worked out.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/events.h"
#include "battle/shot.h"
#include "core/text.h"
#include "support/duel.h"
#include "support/whole_game.h"

namespace vx {
namespace {

using namespace test;

TEST(Shield, ArcsOnTheSideFacingTheEnemy) {
  struct Case {
    Side side;
    int front_x, back_x, y;  // radius shot_offset + 3 = 12.9 on either side of the centre
    int colour;
  } cases[] = {
      {Side::left, 50 + 13, 50 - 13, 150, 3},
      {Side::right, 580 - 13, 580 + 13, 152, 2},
  };
  for (const Case& c : cases) {
    Duel d;
    ScreenOnFailure keep(d.t);
    EXPECT_EQ(d.play(c.side, {"\"e\"", "idle:1"}), std::nullopt) << "the turn goes on";
    EXPECT_EQ(d.t.g.s.ship(c.side).escudo, 2);
    EXPECT_EQ(d.t.pixel(c.front_x, c.y), c.colour);
    // The offset points away from the ship: column 66 for the left side, 564 for the right.
    EXPECT_EQ(d.t.pixel(c.front_x - (c.side == Side::left ? -3 : 3), c.y), c.colour)
        << "the last arc, at shot_offset + 6";
    EXPECT_NE(d.t.pixel(c.back_x, c.y), c.colour) << "the back stays open";
    const int column = c.side == Side::left ? 3 : 42;
    EXPECT_EQ(d.t.text_at(28, column, 11), "escudo = 2 ");
    std::vector<int> tones;
    // Pitch and length are packed into one number, so 1200'22 is 1200 Hz for 22 units.
    for (const ScheduledSound& s : d.tones()) tones.push_back(s.hz * 100 + s.units);
    EXPECT_EQ(tones, (std::vector<int>{1200'22, 1600'22, 2000'22, 2400'22}));
  }
}

TEST(Shield, ASecondEWaitingRaisesNothing) {
  for (const char* second : {"\"E\"", "\"e\""}) {
    Duel d;
    EXPECT_EQ(d.play(Side::left, {"\"E\"", second}), std::nullopt);
    // The count stays at 3 and, as the next checks show, no tone sounds and no arc is drawn round
    // the ship.
    EXPECT_EQ(d.t.g.s.ship(Side::left).escudo, 3);
    EXPECT_TRUE(d.tones().empty());
    EXPECT_EQ(d.count(3, {20, 120, 80, 180}), 0);
  }
}

TEST(LostPromotion, ACrystalHitByAShot) {
  // Rank 3 shows the ordinary loss of one step; rank 1 shows that the lowest rank is kept.
  for (int posto : {3, 1}) {
    Duel d;
    ScreenOnFailure keep(d.t);
    d.t.g.s.ship(Side::left).posto = posto;
    // A count other than 0 makes the reset of both ships' shots visible.
    d.t.g.s.ship(Side::right).tiros = 2;
    d.t.p.screen.fill_box(300, 140, 305, 160, kCrystalColour);
    // Enter does not start the next battle: the game still waits for the space bar.
    EXPECT_EQ(d.play(Side::left, {"Enter", "idle:1", "Enter"}), std::nullopt);
    EXPECT_EQ(d.t.g.waiting_in, Reading::lose_promotion);

    const ShipState& loser = d.t.g.s.ship(Side::left);
    const int expected = posto == 1 ? 1 : posto - 1;
    EXPECT_EQ(loser.posto, expected);
    EXPECT_EQ(loser.rank_text, cp437(posto == 1 ? "[1] ALFERES " : "[2] 2º.TEN. "));
    for (const ShipState& ship : d.t.g.s.ships) EXPECT_EQ(ship.tiros, 0);
    EXPECT_EQ(d.t.g.s.turn, Turn::right) << "the other player starts the next battle";
    EXPECT_EQ(loser.y, 336) << "the shooter's own ship fell";

    const std::string message = " CRISTAL LITIO !  PERDEU UMA PROMOCAO !   (tecle BARRA) ";
    EXPECT_EQ(d.t.text_at(23, 12, static_cast<int>(message.size())), message);
    EXPECT_EQ(glyph_colours(d.t, 23, 13), std::set<int>{12});
    EXPECT_EQ(d.t.pixel(14, 351), 12) << "the band";
    EXPECT_GT(d.count(kCrystalColour, kArena), 2000) << "the burst's ellipses stay";
    EXPECT_EQ(d.t.pixel(300 + 196, 150), kCrystalColour) << "the widest ellipse";

    // The rising rumble is the last thing sounded before the wait.
    const std::vector<ScheduledSound> tones = d.tones();
    ASSERT_GE(tones.size(), 15u);
    for (int i = 1; i <= 15; ++i) {
      // The last 15 tones are read in order: i = 1 gives size - 15 and i = 15 gives size - 1, the
      // final tone. The assertion above keeps the index from going below zero.
      const ScheduledSound& s = tones[tones.size() - 16 + i];
      EXPECT_EQ(s.hz, 50 + i);
      // Lengths grow with the pitch: i = 1 gives 2.2, rounded to 2 units, and i = 15 gives 33.
      EXPECT_EQ(s.units, static_cast<int>(std::nearbyint(i / 10.0 * 22))) << i;
    }
  }
}

TEST(LostPromotion, OutOfFuel) {
  Duel d;
  ScreenOnFailure keep(d.t);
  ShipState& ship = d.t.g.s.ship(Side::left);
  // One unit of fuel is left, so the single step "." uses it up; Space then answers the message
  // and lets the battle end.
  ship.comb = 1;
  ship.posto = 4;
  EXPECT_EQ(d.play(Side::left, {"\".\"", "Space"}), Phase::battle_start);
  EXPECT_EQ(ship.comb, 0);
  EXPECT_EQ(ship.posto, 3);
  EXPECT_EQ(ship.rank_text, cp437("[3] 1º.TEN. "));
  EXPECT_EQ(ship.y, 336) << "drawn again as it falls";
  EXPECT_EQ(d.t.g.s.turn, Turn::right);
  const std::string message = " FIM DA ENERGIA !  PERDEU UMA PROMOCAO !   (tecle BARRA) ";
  EXPECT_EQ(d.t.text_at(23, 12, static_cast<int>(message.size())), message);
  EXPECT_EQ(glyph_colours(d.t, 23, 13), std::set<int>{4}) << "red on a red band";
  EXPECT_EQ(d.t.pixel(14, 351), 4);
  EXPECT_EQ(d.t.text_at(25, 3, 15), "[3] 1º.TEN. ANA");
}

}  // namespace
}  // namespace vx
