/*
 * Plays the ending of a won game from scripted keys and reads back the next phase, screen and
 * sound log. GameOver builds a game the left side has won, queues the keys and runs end_of_game
 * until it returns or the keys run out. The last test starts one step earlier, at score_hit, to
 * follow a winning hit through to the end menu.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "career/ranks.h"
#include "career/report.h"
#include "career_helpers.h"
#include "support/whole_game.h"

namespace vx {
namespace {

using namespace test;

const std::string kAnnouncement = "  FIM DA BATALHA ! FIM DA BATALHA !        ( tecle BARRA )  ";

// Left's winning hit is in: the game is over and end_of_game takes the given keys.
struct GameOver {
  explicit GameOver(std::initializer_list<std::string_view> tokens) {
    stop_in_first_battle(t);
    set_career(t, Side::left, 11, 6, 1);
    t.g.s.turn = Turn::left;
    // Taken after the setup and before the run, so tones_since leaves out sounds the setup may
    // have logged.
    log_start = t.host.sound_log().size();
    keys(t.host, tokens);
    run_until_script_ends([&] { next = end_of_game(t.g); });
  }
  TestGame t;
  std::size_t log_start = 0;
  std::optional<Phase> next;  // empty: still waiting when the keys ran out
};

TEST(EndOfGame, AnnouncesWithItsTuneAndWaitsForTheSpaceBar) {
  GameOver over({"\"x\"", "Enter", "Up", "idle:3"});
  EXPECT_FALSE(over.next) << "only the space bar, R and Esc are answered";
  EXPECT_EQ(over.t.text_at(23, 10, static_cast<int>(kAnnouncement.size())), kAnnouncement);
  EXPECT_EQ(glyph_colours(over.t, 23, 12), std::set<int>{5});
  int notes = 0;
  for (const ScheduledSound& s : tones_since(over.t.host, over.log_start)) {
    EXPECT_TRUE(s.background);
    // Entries of 0 Hz are silences, so only sounding notes add to the count.
    notes += s.hz != 0;
  }
  EXPECT_EQ(notes, 9);
}

TEST(EndOfGame, SpaceBarShowsTheReport) {
  GameOver over({"\"x\"", "Space"});
  EXPECT_EQ(over.next, Phase::end_menu);
  EXPECT_EQ(over.t.text_at(2, 8, 11), " TIROS: 6  ");
  EXPECT_EQ(over.t.text_at(16, 10, 4), "ANA ");
}

TEST(EndOfGame, RestartQuestionAndEscape) {
  struct Case {
    std::initializer_list<std::string_view> tokens;
    std::optional<Phase> next;
    const char* what;
  };
  const Case cases[] = {
      {{"\"r\"", "\"n\"", "Space"}, Phase::end_menu, "No, then the space bar: the report"},
      {{"\"R\"", "\"S\""}, Phase::program_start, "Yes: everything starts over"},
      {{"Insert", "\"s\""}, Phase::program_start, "Insert reads R"},
      {{"Esc"}, Phase::quit, "Esc: the quit sequence"},
      {{"\"R\"", "Esc"}, Phase::quit, "Esc at the question"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameOver over(c.tokens);
    EXPECT_EQ(over.next, c.next);
  }
}

TEST(EndOfGame, EscapeFliesTheShipsApart) {
  GameOver over({"Esc"});
  // The ships move 170 pixels in opposite directions, from 50 to -120 and from 580 to 750.
  EXPECT_EQ(over.t.g.s.ship(Side::left).x, 50 - 170);
  EXPECT_EQ(over.t.g.s.ship(Side::right).x, 580 + 170);
}

TEST(EndOfGame, AWinningFirstShotHitLeadsThroughTheReportToTheEndMenu) {
  TestGame t;
  stop_in_first_battle(t);
  ShipState& scorer = t.g.s.ship(Side::right);
  set_career(t, Side::right, 10, 8, 2);
  // score_hit is called without a shot being fired, so the count that makes this a first-shot hit
  // is set by hand.
  scorer.tiros = 1;
  t.g.s.turn = Turn::right;
  // The empty read ends the flush of waiting keys in score_hit; the Space then answers the
  // announcement.
  keys(t.host, {"idle:1", "Space"});
  std::optional<Phase> next;
  run_until_script_ends([&] { next = score_hit(t.g); });
  EXPECT_EQ(next, Phase::end_menu);
  // Two promotions take rank 10 to 12, and the report brings it back to 11.
  EXPECT_EQ(scorer.posto, 11);
  EXPECT_EQ(shown(t, 5, 50, " [11] ALM. DE ARMADA "), " [11] ALM. DE ARMADA ");
  EXPECT_EQ(shown(t, 7, 50, " 3 "), " 3 ");
  EXPECT_EQ(shown(t, 16, 10, "BETO tornou-se"), "BETO tornou-se");
}

}  // namespace
}  // namespace vx
