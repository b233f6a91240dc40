/*
 * Draws the final report for prepared careers and reads it back from the screen and the sound log.
 * The tests of the screen stop a game in its first battle, set ranks and shot counts, name the
 * winner through the turn and only then call show_report, because figures, colours and closing
 * lines are worked out from that state. The loser's fate depends on the clock, so the tests either
 * hold the time still or move it on purpose.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "career/report.h"
#include "career_helpers.h"
#include "support/whole_game.h"

namespace vx {
namespace {

using namespace test;

// Text columns, counted from 1, where the left and right players' values begin; the row titles
// start at column 9.
constexpr int kLeftColumn = 24;
constexpr int kRightColumn = 50;

// The fates as the players must read them, written out here to check the game's own table.
const std::array<std::string, 10> kFates = {
    "foi mandado para Andromeda amarrado num foguete...",
    "foi rebaixado a maquiador da Ten. Quendra...",
    "foi ejetado da nave sem roupa espacial...",
    "foi pilotar carrinho de supermercado...",
    "foi enviado para Alfa Centauro num foguete de Sao Joao...",
    "foi condenado a lustrador de naves espaciais...",
    "foi rebaixado a piloto de aviaozinho de carrossel...",
    "vai comer lesmas astorianas (eca!) pelo resto da vida...",
    "ganhou uma passagem (só de ida) para um buraco negro...",
    "foi teleportado para o fim da galaxia...",
};

// One winner's rank and the texts the report should derive from it. Promotions are the rank less
// one, as players start at rank 1.
struct ScoreCase {
  int posto;
  std::string promotions;
  std::string score;  // the number with its own trailing space, then " %"
  std::string classification;
};

TEST(Report, ScoreAndClassificationFollowThePromotions) {
  // The scores equal promotions * 100 / 14, cut and not rounded: rank 5 has 4 promotions, 28.57
  // shows as 28.5. The classes change between 28.5 and 35.7, between 50 and 57.1, and between 57.1
  // and 71.4.
  const ScoreCase cases[] = {
      {1, " 0 ", " 0  %", " PESSIMO "},    {2, " 1 ", " 7.14  %", " PESSIMO "},
      {5, " 4 ", " 28.5  %", " PESSIMO "}, {6, " 5 ", " 35.7  %", " REGULAR "},
      {8, " 7 ", " 50  %", " REGULAR "},   {9, " 8 ", " 57.1  %", " BOM "},
      {11, " 10 ", " 71.4  %", " OTIMO "},
  };
  for (const ScoreCase& c : cases) {
    SCOPED_TRACE(c.posto);
    TestGame t;
    stop_in_first_battle(t);
    set_career(t, Side::right, c.posto, 20);
    t.g.s.turn = Turn::right;
    EXPECT_EQ(show_report(t.g), Phase::end_menu);
    EXPECT_EQ(shown(t, 9, kRightColumn, c.promotions), c.promotions);
    EXPECT_EQ(shown(t, 11, kRightColumn, c.score), c.score);
    EXPECT_EQ(shown(t, 13, kRightColumn, c.classification), c.classification);
  }
}

TEST(Report, AFirstShotHitAtTenIsReportedAsRankEleven) {
  TestGame t;
  stop_in_first_battle(t);
  // Rank 12 is what a first-shot hit at rank 10 leaves behind, here set directly with its title on
  // the next line.
  set_career(t, Side::left, 12, 9, 3);
  t.g.s.ship(Side::left).rank_text = "[11] ALM. DE ARMADA ";
  t.g.s.turn = Turn::left;
  show_report(t.g);
  // show_report itself writes the lowered rank back, so the promotions below read 10 and not 11.
  // The loser's rank is left alone.
  EXPECT_EQ(t.g.s.ship(Side::left).posto, 11);
  EXPECT_EQ(t.g.s.ship(Side::right).posto, 1);
  EXPECT_EQ(shown(t, 5, kLeftColumn, " [11] ALM. DE ARMADA "), " [11] ALM. DE ARMADA ");
  EXPECT_EQ(shown(t, 7, kLeftColumn, " 3 "), " 3 ");
  EXPECT_EQ(shown(t, 9, kLeftColumn, " 10 "), " 10 ");
  EXPECT_EQ(shown(t, 13, kLeftColumn, " OTIMO "), " OTIMO ");
}

TEST(Report, AccuracyIsCutToFiveCharactersAndNeverDividesByZero) {
  struct Case {
    int posto, tiros_total;
    std::string accuracy;
  };
  // Accuracy is promotions * 100 / shots. Rank 11 with 7 shots gives 10 * 100 / 7 = 142.857, and
  // five characters counting the leading space leave " 142.". Rank 1 with no shots would be 0 / 0
  // and has to read 0.
  const Case cases[] = {
      {11, 7, " 142. %"}, {11, 5, " 200 %"}, {2, 3, " 33.3 %"}, {1, 4, " 0 %"}, {1, 0, " 0 %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accuracy);
    TestGame t;
    stop_in_first_battle(t);
    set_career(t, Side::left, c.posto, c.tiros_total);
    t.g.s.turn = Turn::left;
    show_report(t.g);
    // The added space makes sure nothing is left standing right after the percent sign.
    EXPECT_EQ(shown(t, 8, kLeftColumn, c.accuracy + " "), c.accuracy + " ");
  }
}

TEST(Report, LayoutTitlesAndTotalShots) {
  TestGame t;
  stop_in_first_battle(t);
  ScreenOnFailure keep(t);
  set_career(t, Side::left, 11, 12, 2);
  set_career(t, Side::right, 4, 30);
  t.g.s.turn = Turn::left;
  show_report(t.g);
  // The heading adds both players' shots, 12 + 30.
  EXPECT_EQ(t.text_at(2, 8, 12), " TIROS: 42  ");
  const std::pair<int, std::string> titles[] = {
      {4, "      Jogador"}, {5, "        Posto"}, {6, "        Tiros"}, {7, "       De 1a."},
      {8, "     Precisao"}, {9, "    Promoçoes"}, {11, "Classificaçao"}};
  for (const auto& [row, title] : titles) EXPECT_EQ(shown(t, row, 9, title), title) << row;
  EXPECT_EQ(shown(t, 4, kLeftColumn, " ANA "), " ANA ");
  EXPECT_EQ(shown(t, 4, kRightColumn, " BETO "), " BETO ");
  EXPECT_EQ(shown(t, 5, kRightColumn, " [1] ALFERES "), " [1] ALFERES ");
  EXPECT_EQ(shown(t, 6, kRightColumn, " 30 "), " 30 ");
  // The grey bands with the texts' black grounds across them, and the two outlined boxes.
  EXPECT_EQ(t.pixel(2, 12), 8);
  // Cells are 8 by 16 pixels and counted from 1, so column 8 of row 2 starts at x = 56, y = 16.
  // The probe sits one pixel inside it.
  EXPECT_EQ(t.pixel(8 * 7 + 1, 16), 0) << "row 2's cells are black inside the band";
  EXPECT_EQ(t.pixel(50, 100), 8);
  EXPECT_EQ(t.pixel(52, 100), 0);
  EXPECT_EQ(t.pixel(600, 170), 8);
  EXPECT_EQ(t.pixel(55, 190), 8);
  EXPECT_EQ(t.pixel(8 * 23 + 1, 16 * 12), 0) << "row 13's cells are black inside the band";
  EXPECT_EQ(shown(t, 16, 10, "ANA tornou-se o senhor de nosso amado espaço !!!"),
            "ANA tornou-se o senhor de nosso amado espaço !!!");
  // Only the name is checked, since the fate on the row below varies with the clock.
  EXPECT_EQ(shown(t, 18, 10, "BETO "), "BETO ");
}

TEST(Report, TheWinnerShowsInItsColourAndTheLoserInGrey) {
  struct Case {
    // 1 is the left side and 2 the right; the number is cast to Side, and turn_of gives the
    // matching turn.
    int turn;
    int left_colour, right_colour;
    std::string winner_line;
  };
  const Case cases[] = {{1, 3, 7, "ANA tornou-se"}, {2, 7, 9, "BETO tornou-se"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.turn);
    TestGame t;
    stop_in_first_battle(t);
    set_career(t, static_cast<Side>(c.turn), 11, 10);
    t.g.s.turn = turn_of(static_cast<Side>(c.turn));
    show_report(t.g);
    // Sample rows from the name down to the classification; one column past the start skips the
    // leading space of the values.
    for (int row : {4, 6, 8, 11, 13}) {
      EXPECT_EQ(glyph_colours(t, row, kLeftColumn + 1), std::set<int>{c.left_colour}) << row;
      EXPECT_EQ(glyph_colours(t, row, kRightColumn + 1), std::set<int>{c.right_colour}) << row;
    }
    const int winner_colour = c.turn == 1 ? c.left_colour : c.right_colour;
    EXPECT_EQ(shown(t, 16, 10, c.winner_line), c.winner_line);
    EXPECT_EQ(glyph_colours(t, 16, 10), std::set<int>{winner_colour});
    EXPECT_EQ(glyph_colours(t, 18, 10), std::set<int>{7});
    // The fate, on row 19, shares the loser's grey whichever side has lost.
    EXPECT_EQ(glyph_colours(t, 19, 10), std::set<int>{7});
  }
}

TEST(Report, TheLoserGetsTheFateDrawnAtThatMoment) {
  TestGame t;
  stop_in_first_battle(t);
  set_career(t, Side::right, 11, 10);
  t.g.s.turn = Turn::right;
  show_report(t.g);
  // Nothing waits after the fate is drawn, so drawing again within the same tick gives it again.
  const std::string fate = loser_fate(t.g);
  EXPECT_EQ(shown(t, 18, 10, "ANA "), "ANA ");
  EXPECT_EQ(shown(t, 19, 10, fate), fate);
  // Comparing the screen with loser_fate alone would accept any wording; the lookup ties it to the
  // expected texts.
  EXPECT_NE(std::find(kFates.begin(), kFates.end(), fate), kFates.end()) << fate;
}

TEST(Report, EveryOneOfTheTenFatesComesUp) {
  TestGame t;
  std::set<std::string> seen;
  for (int i = 0; i < 500; ++i) {
    const std::string fate = loser_fate(t.g);
    ASSERT_NE(std::find(kFates.begin(), kFates.end(), fate), kFates.end()) << fate;
    seen.insert(fate);
    // Draws within one tick repeat the same fate, so the clock has to move between them. 500 steps
    // of 0.1 s spread the draws over 50 seconds.
    t.host.wait_until(t.host.now() + 0.1);
  }
  // Each fate seen was found in kFates, so equal sizes mean that none of the ten is missing.
  EXPECT_EQ(seen.size(), kFates.size());
}

TEST(Report, VictoryTunePlaysInTheBackgroundEvenWithTheSoundOff) {
  TestGame t;
  stop_in_first_battle(t);
  set_career(t, Side::left, 11, 10);
  t.g.s.turn = Turn::left;
  t.g.s.sound_flag = 0;
  const std::size_t before = t.host.sound_log().size();
  show_report(t.g);
  std::vector<ScheduledSound> notes;
  for (const ScheduledSound& s : tones_since(t.host, before))
    if (s.hz != 0) notes.push_back(s);
  // Stops the test on a wrong count, because front() and back() below need a filled vector.
  ASSERT_EQ(notes.size(), 18u);
  for (const ScheduledSound& s : notes) EXPECT_TRUE(s.background);
  EXPECT_EQ(notes.front().units, 42) << "an eighth at tempo 250";
  // A loose check that the tune ends higher than it began, without fixing its pitches.
  EXPECT_GT(notes.back().hz, notes.front().hz);
}

}  // namespace
}  // namespace vx
