/*
 * Drives the restart question and the quit sequence by scripted keys, checking the screen, the
 * cleared state and the sounds they leave. Most tests first play to the first key loop, where the
 * ships stand at x 50 and 580. The last one repeats whole games in a single run to show that
 * restarting does not nest calls.
 */
#include <gtest/gtest.h>

#include "support/stack_probe.h"

#include "battle/restart.h"
#include "shell/run_game.h"
#include "support/battle_helpers.h"
#include "support/whole_game.h"

namespace vx {
namespace {

using namespace test;

TEST(Restart, NoPutsBackExactlyWhatTheBoxCovered) {
  TestGame t;
  keys_to_first_key_loop(t.host);
  keys(t.host, {"Down*20"});
  t.run();
  // The patch is painted after the first script has ended and before the picture is copied, so a
  // box that put back plain black would be caught.
  t.p.screen.fill_box(250, 200, 300, 240, 5);  // something under the box
  const Framebuffer before = t.p.screen.pixels();
  // Enter and Space do not answer the question; only the "n" closes it.
  keys(t.host, {"\"R\"", "Enter", "Space", "\"n\""});
  run_until_script_ends([&] { key_loop(t.g, Side::left); });
  EXPECT_EQ(t.g.waiting_in, Reading::key_loop) << "the player still has the turn";
  EXPECT_TRUE(t.p.screen.pixels() == before);
}

TEST(Restart, QuestionBox) {
  TestGame t;
  keys_to_first_key_loop(t.host);
  keys(t.host, {"\"r\""});
  t.run();
  EXPECT_EQ(t.g.waiting_in, Reading::ask_restart);
  EXPECT_EQ(t.text_at(14, 33, 15), "  RECOMEÇAR ?  ");
  EXPECT_EQ(t.text_at(15, 33, 15), " (S)im   (N)ao ");
  EXPECT_EQ(t.pixel(245, 200), 1);
  EXPECT_EQ(t.pixel(240, 220), 7);
}

TEST(Restart, YesGoesBackToTheTitleWithEverythingCleared) {
  for (const char* yes : {"\"S\"", "\"s\"", "Delete"}) {
    TestGame t;
    keys_to_first_key_loop(t.host);
    // The step moves the ship first, so the values checked below must come from the reset.
    keys(t.host, {"\".\"", "\"R\"", yes, "idle:5"});
    t.run();
    EXPECT_EQ(t.g.waiting_in, Reading::title_screen) << yes;
    for (const ShipState& ship : t.g.s.ships) {
      EXPECT_EQ(ship.name, "");
      EXPECT_EQ(ship.posto, 0);
      EXPECT_EQ(ship.escudo, 0);
    }
    EXPECT_EQ(t.g.s.ship(Side::left).x, 80);
    EXPECT_EQ(t.g.s.start_clock, "");
  }
}

TEST(Quit, EscapeSweepsFliesApartAndEnds) {
  TestGame t;
  keys_to_first_key_loop(t.host);
  keys(t.host, {"Esc"});
  EXPECT_EQ(t.run(), Ended::program);
  std::vector<ScheduledSound> sweep;
  // Entries marked as cut are left out, so just the ten tones of the sweep are compared: 120 Hz up
  // to 1200 Hz.
  for (const LoggedSound& s : t.host.sound_log())
    if (!s.cut) sweep.push_back(s.sound);
  ASSERT_EQ(sweep.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(sweep[i].hz, 120 * (i + 1));
    EXPECT_EQ(sweep[i].units, 22);
  }
  // Each ship ends 170 columns outward, at -120 and 750, both off the screen.
  EXPECT_EQ(t.g.s.ship(Side::left).x, 50 - 170);
  EXPECT_EQ(t.g.s.ship(Side::right).x, 580 + 170);
}

TEST(Quit, EscapeAtTheQuestionLeavesByTheQuitSequence) {
  TestGame t;
  keys_to_first_key_loop(t.host);
  // The "S" pressed during the turn switches the sound off; at the question the same key would
  // mean yes.
  keys(t.host, {"\"S\"", "\"R\"", "Esc"});
  EXPECT_EQ(t.run(), Ended::program);
  EXPECT_EQ(t.g.s.ship(Side::right).x, 750);
  EXPECT_EQ(tones_logged(t.host), 0) << "silent sweep with the sound off";
}

TEST(Restart, AThousandRestartsInOneRunDoNotGrowTheStack) {
  StackProbeHost host;
  Platform p(host);
  Game g(p);
  // One round is ten reads of the keyboard: a key at the title, two names, two empty reads,
  // a step, and the restart answered Yes.
  for (int i = 0; i < 1000; ++i) {
    keys(host, {"Space", "\"A\"", "Enter", "\"B\"", "Enter", "idle:2", "\".\"", "\"R\"", "\"S\""});
  }
  // The first ten rounds, of ten reads each, set the depth to compare with. Any growth per restart
  // would make the later rounds deeper.
  host.early_polls = 10 * 10;
  // Restarting leads back to the title without leaving run_game, so the run ends by the script
  // running out.
  EXPECT_THROW(run_game(g), ScriptEnded);
  EXPECT_GE(host.polls(), 10'000u);
  EXPECT_EQ(host.deepest, host.deepest_early);
  EXPECT_EQ(g.waiting_in, Reading::title_screen);
}

}  // namespace
}  // namespace vx
