/*
 * The menu that follows the final report, and the history page reached from it, are tested for
 * look, keys and stack use. Most tests stop a game in its first battle, set a finished career by
 * hand, draw the report and call the menu directly; two go through the game's own run loop
 * instead. The menu hands back a phase rather than calling the next screen itself, so the tests
 * judge a choice by the phase returned and by whether the history banner is on the screen.
 */
#include <gtest/gtest.h>

#include "support/stack_probe.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "career/end_menu.h"
#include "career/report.h"
#include "career_helpers.h"
#include "shell/run_game.h"
#include "support/whole_game.h"

namespace vx {
namespace {

using namespace test;

const std::string kMenu = "(R)ecomeçar    (H)istoria    (ESC)sair";
const std::string kBanner = "███████  V  E  L  I  X  O  R  ███████";

// The banner is compared cell by cell through shown(), because its block characters take several
// bytes each in UTF-8.
bool history_shown(const TestGame& t) {
  return shown(t, 2, 4, kBanner) == kBanner;
}

// A game after its report, with the given keys for the end menu.
struct AtEndMenu {
  // The career and the turn must be set before the report is drawn from them, and the report
  // before the menu, which is laid under it.
  explicit AtEndMenu(std::initializer_list<std::string_view> tokens) {
    stop_in_first_battle(t);
    set_career(t, Side::right, 11, 10);
    t.g.s.turn = Turn::right;
    show_report(t.g);
    keys(t.host, tokens);
    run_until_script_ends([&] { next = through_hand_overs(t.g, end_menu(t.g)); });
  }
  TestGame t;
  // Stays empty when the keys run out while the menu is still waiting, which is how an ignored key
  // is recognised.
  std::optional<Phase> next;
};

TEST(EndMenu, GreyTextOnABlueBarUnderTheReport) {
  AtEndMenu menu({});
  ScreenOnFailure keep(menu.t);
  EXPECT_EQ(menu.t.g.waiting_in, Reading::end_menu);
  EXPECT_EQ(shown(menu.t, 26, 20, kMenu), kMenu);
  // Column 21 holds the R of "(R)", and its cell shows both the bar's blue 1 and the letter's grey
  // 7.
  EXPECT_EQ(glyph_colours(menu.t, 26, 21), (std::set<int>{1, 7}));
  EXPECT_EQ(menu.t.pixel(5, 400), 1);
  EXPECT_EQ(menu.t.pixel(595, 415), 1);
  EXPECT_EQ(menu.t.pixel(596, 405), 0) << "the bar ends 40 columns short";
  EXPECT_EQ(menu.t.pixel(300, 416), 0) << "two black rows under the bar";
  EXPECT_EQ(menu.t.text_at(16, 10, 4), "BETO") << "the report is still there";
}

TEST(EndMenu, Choices) {
  struct Case {
    std::initializer_list<std::string_view> tokens;
    std::optional<Phase> next;
    bool history;
    const char* what;
  };
  // The token lists live as long as this array because they are initialised in place. In a
  // std::vector<Case> they would be left pointing at destroyed arrays.
  const Case cases[] = {
      {{"\"R\""}, Phase::program_start, false, "R starts over"},
      {{"\"r\""}, Phase::program_start, false, "r starts over"},
      {{"Insert"}, Phase::program_start, false, "Insert reads R"},
      {{"Esc"}, Phase::quit, false, "Esc ends at once"},
      {{"\"h\""}, Phase::end_menu, true, "h reads the history"},
      {{"\"H\""}, Phase::end_menu, true, "H reads the history"},
      {{"Up"}, Phase::end_menu, true, "the up arrow reads H"},
      {{"Space", "Enter", "\"x\"", "\"s\"", "idle:5"}, std::nullopt, false, "others are ignored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AtEndMenu menu(c.tokens);
    EXPECT_EQ(menu.next, c.next);
    EXPECT_EQ(history_shown(menu.t), c.history);
  }
}

TEST(EndMenu, EscapeEndsTheProgramWithoutTheQuitSequence) {
  AtEndMenu menu({"Esc"});
  EXPECT_EQ(menu.next, Phase::quit);
  // 50 and 580 are the ships' starting places, so unchanged values show that neither was moved on
  // the way out.
  EXPECT_EQ(menu.t.g.s.ship(Side::left).x, 50) << "no ship flew away";
  EXPECT_EQ(menu.t.g.s.ship(Side::right).x, 580);
}

TEST(History, PageInItsColoursInsideADoubleFrame) {
  TestGame t;
  stop_in_first_battle(t);
  ScreenOnFailure keep(t);
  set_career(t, Side::left, 11, 10);
  t.g.s.turn = Turn::left;
  show_report(t.g);
  // The script is already used up here, so the page must draw itself and return without reading a
  // key; the waiting is left to the menu.
  EXPECT_EQ(show_history(t.g), Phase::end_menu);
  EXPECT_TRUE(history_shown(t));
  const std::pair<int, int> colours[] = {{2, 5},  {4, 5},  {8, 5},  {9, 2},
                                         {16, 2}, {17, 3}, {19, 3}, {20, 8}};
  for (const auto& [row, colour] : colours)
    EXPECT_EQ(glyph_colours(t, row, 4), std::set<int>{colour}) << row;
  EXPECT_EQ(t.text_at(3, 4, 15), "2009 - SETEMBRO");
  EXPECT_EQ(t.text_at(9, 4, 15), "██████████████ ");
  EXPECT_EQ(t.text_at(19, 4, 27), "para mim criar!!! Obrigado.");
  EXPECT_NE(t.text_at(20, 4, 1), " ") << "a credit line";
  EXPECT_EQ(t.pixel(10, 100), 8);
  EXPECT_EQ(t.pixel(11, 100), 8);
  EXPECT_EQ(t.pixel(12, 100), 0);
  EXPECT_EQ(t.pixel(629, 326), 8);
  // This point lies outside the frame, whose left edge is at x 10, so the page has to clear the
  // whole width and not just its inside.
  EXPECT_EQ(t.pixel(2, 12), 0) << "the report's grey band is cleared";
}

TEST(History, XInABattleLeavesItForTheHistoryAndTheEndMenu) {
  TestGame t;
  ScreenOnFailure keep(t);
  keys_to_first_key_loop(t.host);
  keys(t.host, {"\"x\""});
  EXPECT_EQ(t.run(), Ended::script);
  EXPECT_EQ(t.g.waiting_in, Reading::end_menu);
  EXPECT_TRUE(history_shown(t));
  EXPECT_EQ(shown(t, 26, 20, kMenu), kMenu);
  EXPECT_EQ(t.pixel(100, 400), 1);

  // Only the history page, a new game and the way out remain.
  keys(t.host, {"\"h\"", "Enter", "\"r\""});
  std::optional<Phase> next;
  // The first call takes "h" and returns, leaving two keys in the script. The second call skips
  // Enter and acts on "r".
  run_until_script_ends([&] { next = through_hand_overs(t.g, end_menu(t.g)); });
  EXPECT_EQ(next, Phase::end_menu);
  run_until_script_ends([&] { next = through_hand_overs(t.g, end_menu(t.g)); });
  EXPECT_EQ(next, Phase::program_start);
}

TEST(History, ReadingThePageAgainAndAgainDoesNotGrowTheStack) {
  StackProbeHost host;
  Platform p(host);
  Game g(p);
  keys_to_first_key_loop(host);
  // After 2000 readings, Esc ends the game so that run_game returns normally.
  keys(host, {"\"x\"", "\"H\"*2000", "Esc"});
  host.early_polls = 30;
  EXPECT_NO_THROW(run_game(g));
  // Exact equality is wanted: a single call frame kept per reading would push the later depth
  // below the early mark.
  EXPECT_EQ(host.deepest, host.deepest_early);
}

}  // namespace
}  // namespace vx
