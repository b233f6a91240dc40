/*
 * Checks the rank titles, then fires scripted shots to see what a hit does to ranks, shields, shot
 * counts, turn, sound and screen. Duel plays one side's turn from key tokens and gives the next
 * phase, or nothing when the keys run out while the game still waits. Tests preset the shot
 * counts, and the shot fired adds to them, which decides between a first-shot hit and a later one.
 */
#include <gtest/gtest.h>

#include "career/ranks.h"
#include "core/rank_titles.h"
#include "core/text.h"
#include "host/headless/headless_host.h"
#include "support/duel.h"
#include "support/whole_game.h"

namespace vx {
namespace {

using namespace test;

TEST(Ranks, TitlesOfEveryRank) {
  const char* titles[] = {"[1] ALFERES ",    "[2] 2º.TEN. ",        "[3] 1º.TEN. ",
                          "[4] CAP.-TEN. ",  "[5] COMANDANTE ",     "[6] CAPITAO ",
                          "[7] COMODORO ",   "[8] CONTRA-ALM. ",    "[9] VICE-ALM. ",
                          "[10] ALMIRANTE ", "[11] ALM. DE ARMADA "};
  for (int n = 1; n <= 11; ++n) EXPECT_EQ(rank_title(n), cp437(titles[n - 1])) << n;
  // Rank 12 is reachable, since a first-shot hit at rank 10 adds two, so the title has to stay at
  // the last one.
  EXPECT_EQ(rank_title(12), cp437("[11] ALM. DE ARMADA "));
}

// The pitches the promotion jingle should sound, as the music service plays that tune.
std::vector<int> jingle_pitches() {
  // A host of its own keeps the log free of any sound but this tune.
  HeadlessHost host;
  Platform p(host);
  p.play_music_string("o3 L8 E D+ E D+ E");
  std::vector<int> pitches;
  // Notes cut off and silences are dropped, which leaves the five sounding notes E D+ E D+ E.
  for (const LoggedSound& s : host.sound_log())
    if (!s.cut && s.sound.hz != 0) pitches.push_back(s.sound.hz);
  return pitches;
}

TEST(ScoreHit, FirstShotHitGivesTwoPromotionsAndAShield) {
  Duel d;
  ScreenOnFailure keep(d.t);
  // A count on the side that is hit shows that the reset below clears both ships, not just the
  // scorer's.
  d.t.g.s.ship(Side::right).tiros = 2;
  // The first empty read follows the shot's Enter presses and the second ends the flush in
  // score_hit. Only then can Space answer the message; placed earlier it would be swallowed.
  EXPECT_EQ(d.play(Side::left, {"Enter", "idle:1", "idle:1", "Space"}), Phase::battle_start);

  const ShipState& scorer = d.t.g.s.ship(Side::left);
  EXPECT_EQ(scorer.posto, 3);
  EXPECT_EQ(scorer.rank_text, cp437("[3] 1º.TEN. "));
  EXPECT_EQ(scorer.de1a, 1);
  // The shield ends one above the rank: 4 at rank 3 here, 3 at rank 2 after a single promotion.
  EXPECT_EQ(scorer.escudo, 4);
  EXPECT_EQ(scorer.tiros_total, 1);
  for (const ShipState& ship : d.t.g.s.ships) EXPECT_EQ(ship.tiros, 0);
  EXPECT_EQ(d.t.g.s.turn, Turn::right) << "the player who was hit starts the next battle";

  const std::string message = " DE PRIMEIRA ! GANHOU 2 PROMOCOES !  (tecle BARRA) ";
  EXPECT_EQ(d.t.text_at(23, 15, static_cast<int>(message.size())), message);
  EXPECT_EQ(glyph_colours(d.t, 23, 16), std::set<int>{15});
  EXPECT_EQ(d.t.pixel(14, 351), 15);
  EXPECT_EQ(d.t.text_at(25, 3, 15), "[3] 1º.TEN. ANA");
  EXPECT_EQ(d.t.text_at(28, 3, 11), "escudo = 4 ");

  // The jingle is the first thing queued in the background; everything after it is too.
  std::vector<ScheduledSound> tones = d.tones();
  // The shot's own tones come before the jingle in the foreground, so the first background tone
  // marks where the tune begins.
  auto first_bg = std::find_if(tones.begin(), tones.end(),
                               [](const ScheduledSound& s) { return s.background; });
  ASSERT_NE(first_bg, tones.end());
  std::vector<int> pitches;
  // Silences are kept here, so a 0 Hz entry among the first five tones would fail the comparison.
  for (auto it = first_bg; it != tones.end() && pitches.size() < 5; ++it) {
    EXPECT_TRUE(it->background);
    pitches.push_back(it->hz);
  }
  EXPECT_EQ(pitches, jingle_pitches());
}

// The sound switch silences tones only: the jingle is a tune and plays all the same.
TEST(ScoreHit, TheJinglePlaysEvenWithTheSoundOff) {
  Duel d;
  d.t.g.s.sound_flag = 0;
  EXPECT_EQ(d.play(Side::left, {"Enter", "idle:1", "idle:1", "Space"}), Phase::battle_start);
  std::vector<int> pitches;
  for (const ScheduledSound& s : d.tones())
    if (s.background && s.hz != 0 && pitches.size() < 5) pitches.push_back(s.hz);
  EXPECT_EQ(pitches, jingle_pitches());
}

TEST(ScoreHit, ALaterHitGivesOnePromotion) {
  struct Case {
    Side side;
    int column, colour;
  } cases[] = {{Side::left, 5, 15}, {Side::right, 43, 9}};
  for (const Case& c : cases) {
    Duel d;
    ScreenOnFailure keep(d.t);
    // The shot raises this to 2, so the hit no longer counts as a first shot.
    d.t.g.s.ship(c.side).tiros = 1;
    d.t.g.s.ship(other_side(c.side)).tiros = 3;
    EXPECT_EQ(d.play(c.side, {"Enter", "idle:1", "idle:1", "Space"}), Phase::battle_start);
    const ShipState& scorer = d.t.g.s.ship(c.side);
    EXPECT_EQ(scorer.posto, 2);
    EXPECT_EQ(scorer.rank_text, cp437("[2] 2º.TEN. "));
    EXPECT_EQ(scorer.de1a, 0);
    EXPECT_EQ(scorer.escudo, 3);
    for (const ShipState& ship : d.t.g.s.ships) EXPECT_EQ(ship.tiros, 0);
    EXPECT_EQ(d.t.g.s.turn, turn_of(other_side(c.side)));
    const std::string message = " PROMOCAO !  (tecle BARRA) ";
    EXPECT_EQ(d.t.text_at(23, c.column, static_cast<int>(message.size())), message);
    EXPECT_EQ(glyph_colours(d.t, 23, c.column + 1), std::set<int>{c.colour});
  }
}

TEST(ScoreHit, TheSpaceBarHeldDuringTheHitDoesNotSkipTheMessage) {
  Duel d;
  // The first space goes with the Enter presses of the shot; the flush takes the rest.
  EXPECT_EQ(d.play(Side::left, {"Enter", "Space*4", "idle:1"}), std::nullopt);
  // No phase came back, so the place where the game waits tells that the message is still up.
  EXPECT_EQ(d.t.g.waiting_in, Reading::score_hit);
  EXPECT_EQ(d.t.text_at(23, 15, 13), " DE PRIMEIRA ");
  // The promotions are applied before the wait, so they hold even though the message was never
  // answered.
  EXPECT_EQ(d.t.g.s.ship(Side::left).posto, 3);
}

TEST(ScoreHit, PassingRankTenEndsTheGame) {
  Duel d;
  ScreenOnFailure keep(d.t);
  d.t.g.s.ship(Side::left).posto = 10;
  // No Space follows, so the keys run out at the announcement and the state can be seen before the
  // report changes it.
  EXPECT_EQ(d.play(Side::left, {"Enter", "idle:1", "idle:1"}), std::nullopt);
  const ShipState& winner = d.t.g.s.ship(Side::left);
  // The rank stays at 12 until the report lowers it; only the title is already held at 11.
  EXPECT_EQ(winner.posto, 12);
  EXPECT_EQ(winner.rank_text, cp437("[11] ALM. DE ARMADA "));
  EXPECT_EQ(d.t.text_at(25, 3, 23), "[11] ALM. DE ARMADA ANA");
  EXPECT_EQ(d.t.g.s.turn, Turn::left) << "turn still names the winner";
  EXPECT_EQ(winner.tiros, 1) << "the counts are left for the report";
  EXPECT_NE(d.t.text_row(23).find("FIM DA BATALHA"), std::string::npos)
      << "the end of the game has begun";
}

}  // namespace
}  // namespace vx
