/*
 * Plays scripted keys through the game, then checks the state and the screen left behind. The
 * script must be queued on the host before run, which returns whether the script or the program
 * ended first. The title tests look at the drawing and the star table, and one of them steps the
 * warp by hand without running the game. The registration tests go on from the title to the names
 * and the state in which a first battle starts.
 */
#include <gtest/gtest.h>

#include "core/star_field.h"
#include "shell/shell.h"
#include "support/game_fixture.h"
#include "support/whole_game.h"

namespace vx {
namespace {

using test::Ended;
using test::keys;
using test::TestGame;

TEST(Title, ShowsFrameTitlesShipsAndStars) {
  TestGame t;
  keys(t.host, {"idle:120"});
  ASSERT_EQ(t.run(), Ended::script);
  EXPECT_EQ(t.g.waiting_in, Reading::title_screen);
  EXPECT_EQ(t.text_at(10, 20, 39), "V E L I X O R   N A S   E S T R E L A S");
  EXPECT_EQ(t.text_at(12, 20, 39), "O R B I V A N T E L   x   V O R G A S H");
  EXPECT_EQ(t.text_at(19, 17, 12), "ALFERES 1 : ");
  EXPECT_EQ(t.text_at(19, 50, 12), "ALFERES 2 : ");
  EXPECT_EQ(t.pixel(10, 200), 14) << "frame";
  EXPECT_EQ(t.pixel(300, 162), 14) << "bar under the title";
  EXPECT_EQ(t.pixel(80, 50), 15) << "left saucer";
  EXPECT_EQ(t.pixel(82, 50), 4) << "its red centre ring";
  EXPECT_EQ(t.pixel(548, 54), 9) << "right hull";

  // The stars' colour is read from the state, since this test pins only its range, 1 to 15.
  int star_pixels = 0;
  for (int y = 40; y < 360; ++y)
    for (int x = 240; x < 630; ++x) star_pixels += t.pixel(x, y) == t.g.s.effect_colour;
  EXPECT_GT(star_pixels, 50);
  EXPECT_GE(t.g.s.effect_colour, 1);
  EXPECT_LE(t.g.s.effect_colour, 15);
}

TEST(Title, StarTableIsTheSameOnEveryRun) {
  // Two times of day, in seconds: 01:00:00 and 13:53:20. The stars must not depend on the clock.
  TestGame a(3600), b(50000);
  keys(a.host, {"idle:3"});
  keys(b.host, {"idle:3"});
  a.run();
  b.run();
  for (int i = 0; i < kStarCount; ++i) {
    EXPECT_EQ(a.g.stars[i].x, b.g.stars[i].x);
    EXPECT_EQ(a.g.stars[i].y, b.g.stars[i].y);
    ASSERT_GE(a.g.stars[i].x, 250);
    ASSERT_LE(a.g.stars[i].x, 590);
    ASSERT_GE(a.g.stars[i].y, 50);
    ASSERT_LE(a.g.stars[i].y, 350);
  }
  EXPECT_EQ(a.g.s.effect_colour, b.g.s.effect_colour);
}

TEST(Title, WarpSizesFollowDepth) {
  TestGame t;
  struct Case {
    // The cases stand on both sides of each change of size, such as 2 and 3, or 179 and 180.
    int depth_after_step;
    int size;
  } cases[] = {{0, 5},  {2, 5},  {3, 4},  {8, 4},   {9, 3},   {19, 3},
               {20, 2}, {46, 2}, {47, 1}, {179, 1}, {180, 0}, {299, 0}};
  for (const Case& c : cases) {
    // One more than the depth wanted, because warp_step takes one off before it picks the size: a
    // star set to 4 is drawn at 3, with size 4.
    t.g.stars[0] = {400, 200, static_cast<std::int16_t>(c.depth_after_step + 1)};
    warp_step(t.g);
    EXPECT_EQ(t.g.star_cache[0].size, c.size) << "depth " << c.depth_after_step;
  }
  // A star at depth 0 jumps to 300 and is only erased there.
  t.g.stars[0] = {400, 200, 0};
  warp_step(t.g);
  EXPECT_EQ(t.g.stars[0].depth, 300);
  // Reaching depth 0 it stands exactly on its own place.
  t.g.stars[0] = {400, 200, 1};
  warp_step(t.g);
  EXPECT_EQ(t.g.star_cache[0].x, 400);
  EXPECT_EQ(t.g.star_cache[0].y, 200);
}

TEST(Registration, AnyKeyEndsTheTitleAndIsNotPartOfTheName) {
  TestGame t;
  keys(t.host, {"Up", "\"ANA\"", "Enter", "\"BETO\"", "Enter"});
  t.run();
  EXPECT_EQ(t.g.s.ship(Side::left).name, "ANA");
  EXPECT_EQ(t.g.s.ship(Side::right).name, "BETO");
}

TEST(Registration, NamesAndTheOneSpaceExit) {
  struct Case {
    const char* first;
    const char* second;
    Ended ended;
    // Names are cut to ten characters, and accents become single bytes or plain letters: Ç is
    // \x80, É is \x90 and Ã is A. The literal is split after \x80 because the A would otherwise be
    // read as another hex digit.
    const char* name1;
    const char* name2;
  } cases[] = {
      {"\" \"", "\"B\"", Ended::program, "", ""},
      {"\"  \"", "\"B\"", Ended::script, "  ", "B"},
      {"idle:1", "\" \"", Ended::script, "", " "},
      {"\"ABCDEFGHIJKL\"", "\"ÇÃO ÉPICO ÁÉ\"", Ended::script, "ABCDEFGHIJ",
       "\x80"
       "AO \x90PICO "},
  };
  for (const Case& c : cases) {
    TestGame t;
    keys(t.host, {"Space", c.first, "Enter", c.second, "Enter"});
    EXPECT_EQ(t.run(), c.ended) << c.first;
    if (c.ended == Ended::program) {
      // Column 62 is just past the second prompt, which starts at 50 and is 12 wide.
      EXPECT_EQ(t.text_at(19, 62, 1), " ") << "no second prompt";
      continue;
    }
    EXPECT_EQ(t.g.s.ship(Side::left).name, c.name1) << c.first;
    EXPECT_EQ(t.g.s.ship(Side::right).name, c.name2) << c.second;
  }
}

TEST(Registration, CareersStartAsRegistered) {
  TestGame t(8 * 3600 + 15 * 60 + 30.4);
  keys(t.host, {"Space", "\"ANA\"", "Enter", "\"BETO\"", "Enter", "idle:1"});
  t.run();
  const BattleState& s = t.g.s;
  for (const ShipState& ship : s.ships) {
    EXPECT_EQ(ship.posto, 1);
    EXPECT_EQ(ship.rank_text, "[1] ALFERES ");
    EXPECT_EQ(ship.escudo, 3);
    EXPECT_EQ(ship.tiros, 0);
    EXPECT_EQ(ship.tiros_total, 0);
    EXPECT_EQ(ship.comb, 150);
    EXPECT_GE(ship.y, 70);
    EXPECT_LE(ship.y, s.y_max);
  }
  EXPECT_EQ(s.ship(Side::left).x, 50);
  EXPECT_EQ(s.ship(Side::right).x, 580);
  EXPECT_EQ(s.turn, Turn::left);
  // The clock given above is 08:15:30.4; only hours and minutes are compared, as the seconds may
  // move on during the script.
  EXPECT_EQ(s.start_clock.substr(0, 5), "08:15");
  EXPECT_EQ(t.g.strip_image.width, 591);
  EXPECT_EQ(t.g.strip_image.height, 16);
}

}  // namespace
}  // namespace vx
