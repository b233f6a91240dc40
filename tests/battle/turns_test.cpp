/*
 * Scripted keys drive a real game to a chosen point, and the tests then read back ship state,
 * logged tones, text cells and pixels. A typical test queues the registration keys, lets run()
 * consume the script until the game waits in Side 1's key loop, and then either checks the result
 * or changes a ship and calls key_loop, draw_panel or another drawing function by hand. Keys
 * queued before run() are played in the same run; those queued after it need a fresh call into the
 * game, wrapped so that it returns when the script is used up. Tests build their own games, so
 * position, fuel and tone log start afresh.
 */
#include <gtest/gtest.h>

#include "battle/panel.h"
#include "core/text.h"
#include "support/battle_helpers.h"
#include "support/whole_game.h"

namespace vx {
namespace {

using namespace test;

// Side 1 starts at x 50, left of its own limit of 52. The key that moves it back is therefore
// clamped forward to 52, and being a clamped move it costs no fuel and makes no sound. The forward
// key takes a normal step to 51, which costs one unit (150 to 149) and logs one tone.
TEST(Turns, FirstStepsFromTheStartingPlace) {
  {
    TestGame t;
    keys_to_first_key_loop(t.host);
    keys(t.host, {"\",\""});
    t.run();
    EXPECT_EQ(t.g.s.ship(Side::left).x, 52);
    EXPECT_EQ(t.g.s.ship(Side::left).comb, 150);
    EXPECT_EQ(tones_logged(t.host), 0);
  }
  {
    TestGame t;
    keys_to_first_key_loop(t.host);
    keys(t.host, {"\".\""});
    t.run();
    EXPECT_EQ(t.g.s.ship(Side::left).x, 51);
    EXPECT_EQ(t.g.s.ship(Side::left).comb, 149);
    ASSERT_EQ(tones_logged(t.host), 1);
    EXPECT_EQ(t.host.sound_log().back().sound.hz, 1000);
    EXPECT_EQ(t.host.sound_log().back().sound.units, 7);
  }
}

// The "*3" in the token repeats the key, so three paid steps lead from x 50 to 53 and from 150
// units of fuel to 147.
TEST(Turns, ReplayOfThreeSteps) {
  TestGame t;
  keys_to_first_key_loop(t.host);
  keys(t.host, {"\".\"*3"});
  t.run();
  EXPECT_EQ(t.g.s.ship(Side::left).x, 53);
  EXPECT_EQ(t.g.s.ship(Side::left).comb, 147);
}

// Each key from a place at or next to its limit: the paid step, then the clamped one.
TEST(Turns, MovementLimits) {
  // The member pointer lets one loop set and check x, y or angulo. The two sides turn in opposite
  // senses: Right raises Side 1's angle towards 90 but lowers Side 2's towards -90.
  struct Case {
    Side side;
    const char* key;
    float ShipState::*field;
    float start;
    float limit;
    bool rotation;
  } cases[] = {
      {Side::left, "\".\"", &ShipState::x, 149, 150, false},
      {Side::left, "\",\"", &ShipState::x, 53, 52, false},
      {Side::right, "\".\"", &ShipState::x, 589, 590, false},
      {Side::right, "\",\"", &ShipState::x, 501, 500, false},
      {Side::left, "Up", &ShipState::y, 71, 70, false},
      {Side::right, "Down", &ShipState::y, 309, 310, false},
      {Side::left, "Right", &ShipState::angulo, 89, 90, true},
      {Side::left, "Left", &ShipState::angulo, -89, -90, true},
      {Side::right, "Right", &ShipState::angulo, -89, -90, true},
      {Side::right, "Left", &ShipState::angulo, 89, 90, true},
  };
  for (const Case& c : cases) {
    TestGame t;
    keys_to_first_key_loop(t.host);
    t.run();
    ShipState& ship = t.g.s.ship(c.side);
    ship.*c.field = c.start;
    const int tones_before = tones_logged(t.host);
    // The same key twice: from x 149 the first press reaches 150 and the second stays there.
    // Moving is charged and sounded once, while turning costs no fuel and sounds on both presses,
    // even at the limit.
    keys(t.host, {c.key, c.key});
    // Entering the loop directly for the side under test spares the script a whole turn when that
    // side is Side 2.
    run_until_script_ends([&] { key_loop(t.g, c.side); });
    const std::string what = std::string(c.key) + " side " + std::to_string(int(c.side));
    EXPECT_EQ(ship.*c.field, c.limit) << what;
    EXPECT_EQ(ship.comb, c.rotation ? 150 : 149) << what;
    EXPECT_EQ(tones_logged(t.host) - tones_before, c.rotation ? 2 : 1) << what;
  }
}

TEST(Turns, InsertAndDeleteCountAsRAndS) {
  TestGame t;
  keys_to_first_key_loop(t.host);
  // Delete has to come before the step, since the step is what shows that sound is off: fuel still
  // drops to 149 but no tone is logged.
  keys(t.host, {"Delete", "\".\""});
  t.run();
  EXPECT_EQ(t.g.s.sound_flag, 0);
  EXPECT_EQ(tones_logged(t.host), 0) << "a silent step queues nothing";
  EXPECT_EQ(t.g.s.ship(Side::left).comb, 149);
  keys(t.host, {"\"a\"", "Insert"});
  run_until_script_ends([&] { key_loop(t.g, Side::left); });
  EXPECT_EQ(t.g.s.sound_flag, 1);
  EXPECT_EQ(t.g.waiting_in, Reading::ask_restart);
}

TEST(Turns, EnterWhileATurnStartsRestartsTheTurn) {
  TestGame t;
  // Registration is followed by one empty read and then Enter, which arrives while the turn is
  // still being set up. The game must end up waiting in the turn dispatch again, not in the key
  // loop.
  keys(t.host, {"Space", "\"A\"", "Enter", "\"B\"", "Enter", "idle:1", "Enter"});
  t.run();
  EXPECT_EQ(t.g.waiting_in, Reading::turn_dispatch);
}

TEST(Turns, TheOtherSightShowsItsIdleLook) {
  TestGame t;
  keys_to_first_key_loop(t.host);
  t.run();
  // The sight's centre is (472, 422). The disc is probed 3 pixels off in both directions to miss
  // the arms of the cross, which is probed 8 pixels straight below the centre.
  EXPECT_EQ(t.pixel(472, 422 - 16), 8) << "ring of radius 16";
  EXPECT_EQ(t.pixel(472 + 3, 422 + 3), 7) << "grey disc";
  EXPECT_EQ(t.pixel(472, 430), 8) << "cross";
}

TEST(Panel, BothHalvesLiveAndDimmed) {
  TestGame t;
  keys_to_first_key_loop(t.host);
  t.run();
  struct Text {
    int row, column;
    const char* text;
    int colour;
  } texts[] = {
      {25, 3, "[1] ALFERES ANA   ", 15},
      {26, 3, "Angulo =", 8},
      {26, 11, " 0  ", 15},
      {27, 3, "[ 0 ]   ", 8},
      {28, 3, "escudo = 3 ", 8},
      {26, 25, "tiros= 0 ", 8},
      {27, 26, "de1a= 0 ", 8},
      {28, 26, "comb= 150 ", 3},
      {25, 42, "[1] ALFERES BETO", 8},
      {26, 42, "Angulo =", 8},
      {26, 50, " 0  ", 8},
      {28, 42, "escudo = 3 ", 8},
      {26, 65, "tiros= 0 ", 8},
      {28, 66, "comb= 150 ", 8},
      {1, 71, " ", 8},
  };
  for (const Text& x : texts) {
    // The byte length serves as the cell count only because these texts are plain ASCII; an
    // accented letter takes two bytes in UTF-8 but one cell.
    EXPECT_EQ(t.text_at(x.row, x.column, static_cast<int>(std::string(x.text).size())), x.text)
        << x.row << "," << x.column;
    // A blank cell has no glyph to take a colour from, so the colour is read at the first visible
    // character, and a text made of spaces is checked for content alone.
    const std::size_t visible = std::string(x.text).find_first_not_of(' ');
    if (visible == std::string::npos) continue;
    EXPECT_EQ(glyph_colours(t, x.row, x.column + static_cast<int>(visible)),
              std::set<int>{x.colour})
        << x.row << "," << x.column;
  }
  EXPECT_EQ(t.text_at(1, 72, 8), "12:00:00");
  EXPECT_EQ(t.pixel(8 * 1 + 11 + 1, 379), 15) << "first rank square lit";
  EXPECT_EQ(t.pixel(8 * 2 + 11 + 1, 379), 8) << "second rank square grey";
  EXPECT_EQ(t.pixel(8 * 1 + 322 + 1, 379), 8) << "dimmed half has no lit square";
  EXPECT_EQ(t.pixel(293, 382), 11) << "full fuel bar";
  EXPECT_EQ(t.pixel(617, 382), 8) << "dimmed fuel bar";
  EXPECT_EQ(t.pixel(8, 400), 15) << "live frame";
  EXPECT_EQ(t.pixel(320, 400), 8) << "dimmed frame";
}

// The clock on the help line is the time the players registered, not the time now: a step five
// minutes into the battle redraws the panel with it unchanged.
TEST(Panel, TheHelpLinesClockIsTheTimeOfRegistration) {
  TestGame t;
  keys_to_first_key_loop(t.host);
  keys(t.host, {"idle:300000", "\".\""});
  t.run();
  EXPECT_EQ(t.g.s.ship(Side::left).x, 51) << "the step was taken";
  // The seconds are cut off because only the passing of the five minutes matters here.
  EXPECT_EQ(t.g.p.clock.clock_text().substr(0, 5), "12:05");
  EXPECT_EQ(t.text_at(1, 72, 8), "12:00:00");
}

// The angle is printed without its sign, so -5 reads " 5 " and the colour tells the two directions
// apart: 4 for a positive angle, the side's own colour for zero or negative. Fuel changes to
// colour 4 between 11 and 10.
TEST(Panel, AngleAndFuelColours) {
  struct Case {
    Side side;
    float angulo;
    int comb;
    int angle_colour;
    int fuel_colour;
  } cases[] = {{Side::left, 0, 11, 15, 3},
               {Side::left, 1, 10, 4, 4},
               {Side::left, -5, 150, 15, 3},
               {Side::right, 0, 11, 9, 9},
               {Side::right, 1, 10, 4, 4}};
  for (const Case& c : cases) {
    TestGame t;
    keys_to_first_key_loop(t.host);
    t.run();
    t.g.s.ship(c.side).angulo = c.angulo;
    t.g.s.ship(c.side).comb = c.comb;
    draw_panel(t.g, c.side);
    const int column = c.side == Side::left ? 11 : 50;
    const int fuel_column = c.side == Side::left ? 26 : 66;
    EXPECT_EQ(glyph_colours(t, 26, column + 1), std::set<int>{c.angle_colour}) << c.angulo;
    EXPECT_EQ(t.text_at(26, column, 3), c.angulo == 0 ? " 0 " : (c.angulo == 1 ? " 1 " : " 5 "));
    EXPECT_EQ(glyph_colours(t, 28, fuel_column), std::set<int>{c.fuel_colour}) << c.comb;
  }
}

TEST(Panel, RankTitlesAndNamesKeepTheirLettersInBothHalves) {
  TestGame t;
  keys(t.host, {"Space", "\"JOSÉ\"", "Enter", "\"BETO\"", "Enter", "idle:2"});
  t.run();
  // The rank title is held in code page 437, so the UTF-8 literal is converted before it is
  // stored. The 16 cells read below cover 18 bytes of UTF-8, as º and É take two each.
  t.g.s.ship(Side::left).rank_text = cp437("[3] 1º.TEN. ");
  draw_panel(t.g, Side::right);
  EXPECT_EQ(t.text_at(25, 3, 16), "[3] 1º.TEN. JOSÉ") << "dimmed";
  draw_panel(t.g, Side::left);
  EXPECT_EQ(t.text_at(25, 3, 16), "[3] 1º.TEN. JOSÉ") << "live";
}

TEST(Panel, FuelBarFollowsComb) {
  TestGame t;
  keys_to_first_key_loop(t.host);
  t.run();
  t.g.s.ship(Side::left).comb = 0;
  draw_fuel_gauge(t.g, Side::left);
  // The bar is measured upwards from y 443, and its lowest line stays lit even at zero; the row
  // above it already shows the background.
  EXPECT_EQ(t.pixel(293, 443), 11) << "empty tank: one line";
  EXPECT_EQ(t.pixel(293, 442), 7);
  EXPECT_EQ(t.pixel(285, 412), 8) << "half-fuel mark";
}

TEST(Panel, MessageBar) {
  TestGame t;
  keys_to_first_key_loop(t.host);
  t.run();
  show_message(t.g, 12, 30, "ATENÇÃO");
  EXPECT_EQ(t.pixel(14, 351), 12);
  EXPECT_EQ(t.pixel(626, 368), 12);
  // Code page 437 has Ç but no Ã, so the second accent is lost and a plain A is drawn.
  EXPECT_EQ(t.text_at(23, 30, 7), "ATENÇAO");
}

}  // namespace
}  // namespace vx
