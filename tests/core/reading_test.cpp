#include "core/reading.h"

#include <gtest/gtest.h>

#include <string>

namespace vx {
namespace {

TEST(Reading, BothNamesOfTheRegistrationShowAsOneOperation) {
  EXPECT_EQ(name(Reading::register_left), "register_players");
  EXPECT_EQ(name(Reading::register_right), "register_players");
  EXPECT_EQ(name(Reading::none), "");
}

// Whose read it is, with the left side, the right side and no side in turn.
TEST(Reading, EachReadBelongsToTheSeatTheRulesGiveIt) {
  constexpr Seat L = Seat::left, R = Seat::right, C = Seat::creator;
  struct Case {
    Reading reading;
    Seat with_left, with_right, with_none;
  } cases[] = {
      {Reading::none, C, C, C},
      {Reading::title_screen, C, C, C},
      {Reading::register_left, L, L, L},
      {Reading::register_right, R, R, R},
      {Reading::battle_start, L, R, C},
      {Reading::turn_dispatch, L, R, C},
      {Reading::key_loop, L, R, C},
      {Reading::fire_shot, L, R, C},
      {Reading::raise_shield, L, R, C},
      {Reading::space_attack, L, R, C},
      // The turn has passed before the space bar is waited for: after a hit to the side hit,
      // after a lost promotion to the other side; at the end of the game it names the winner.
      {Reading::score_hit, L, R, C},
      {Reading::lose_promotion, L, R, C},
      {Reading::end_of_game, L, R, C},
      {Reading::ask_restart, L, R, C},
      {Reading::end_menu, C, C, C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(name(c.reading)) + " " + std::to_string(static_cast<int>(c.reading)));
    BattleState s;
    s.turn = Turn::left;
    EXPECT_EQ(owner(c.reading, s), c.with_left);
    s.turn = Turn::right;
    EXPECT_EQ(owner(c.reading, s), c.with_right);
    s.turn = Turn::none;
    EXPECT_EQ(owner(c.reading, s), c.with_none);
  }
}

}  // namespace
}  // namespace vx
