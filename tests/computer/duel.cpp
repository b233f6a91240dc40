#include "duel.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <optional>

#include "battle/shot_path.h"
#include "script/run.h"

namespace vx::test {
namespace {

struct Hang {};
// Far beyond any game seen: only a game that hangs meets these.
constexpr std::uint64_t kMostReads = 30'000'000;
constexpr int kMostTurns = 20'000;

int side_number(Side side) {
  return static_cast<int>(side);
}

class DuelWatcher : public KeyObserver {
 public:
  DuelWatcher(const Game& g, const GameSetup& setup, DuelReport& report)
      : g_(g), setup_(setup), r_(report) {}

  void key_read(const Key&) override {
    if (++reads_ > kMostReads) throw Hang{};
    const Reading op = g_.waiting_in;
    if (op == op_) return;
    const Reading previous = op_;
    op_ = op;
    // Only an emptied tank leaves a ship at 0 once the battle is under way.
    if (op == Reading::lose_promotion)
      for (const ShipState& ship : g_.s.ships)
        if (ship.comb == 0) r_.tank_dry = true;
    if (pending_) settle_shot(op);
    const Side side = side_of(g_.s.turn).value_or(Side::left);
    if (setup_.sides[side_index(side)].is_officer()) {
      if (previous == Reading::space_attack && op == Reading::score_hit) ++r_.bomb_hits;
      if (op == Reading::space_attack) ++r_.attacks;
    }
    if (op == Reading::battle_start) r_.battles.emplace_back();
    if (op == Reading::turn_dispatch) {
      if (++r_.turns > kMostTurns) throw Hang{};
      if (!r_.battles.empty() && r_.battles.back().began == 0)
        r_.battles.back().began = side_number(side);
      searched_ = false;
      clear_ = false;
    }
    // A hit's first read is the scorer's; a lost promotion has passed the turn to the other
    // side already: either way the side in turn won the battle.
    if ((op == Reading::score_hit || op == Reading::lose_promotion) && !r_.battles.empty() &&
        r_.battles.back().won == 0) {
      end_battle(side);
      if (op == Reading::score_hit) ++r_.side_hits[side_index(side)];
    }
    // A level-5 side's first shot of each engagement.
    if (setup_.check_clear_lines && op == Reading::key_loop && !searched_ &&
        setup_.sides[side_index(side)].level == kAce && g_.s.ship(side).tiros == 0) {
      searched_ = true;
      clear_ = clear_line_exists(g_.s, side, g_.p.screen.pixels());
      if (clear_) ++r_.clear_line_turns;
    }
    if (op == Reading::fire_shot) {
      // fire_shot reads before it aims: the screen and the state are those the shot will meet.
      predicted_ = trace_shot(g_.s, side, g_.p.screen.pixels()).outcome;
      pending_ = true;
      ++r_.shots;
      ++r_.side_shots[side_index(side)];
      if (!r_.battles.empty()) ++r_.battles.back().shots[side_index(side)];
    }
  }

 private:
  void settle_shot(Reading op) {
    pending_ = false;
    const bool hit = op == Reading::score_hit;
    const bool crystal = op == Reading::lose_promotion;
    const bool expected_hit = predicted_ == StepOutcome::enemy;
    const bool expected_crystal = predicted_ == StepOutcome::crystal;
    if (hit != expected_hit || crystal != expected_crystal) ++r_.mispredicted;
    if (clear_ && hit) ++r_.clear_line_hits;
    clear_ = false;
  }

  void end_battle(Side winner) { r_.battles.back().won = side_number(winner); }

  const Game& g_;
  const GameSetup& setup_;
  DuelReport& r_;
  std::uint64_t reads_ = 0;
  Reading op_ = Reading::none;
  bool pending_ = false;
  StepOutcome predicted_ = StepOutcome::lost;
  bool searched_ = false;
  bool clear_ = false;
};

}  // namespace

std::string label(const Contestant& c) {
  if (c.is_officer()) return "level " + std::to_string(c.level);
  return std::string(traits_of(c.player).label);
}

bool clear_line_exists(const BattleState& s, Side side, const Framebuffer& pixels) {
  BattleState trial = s;
  ShipState& me = trial.ship(side);
  const float from = s.ship(side).y;
  const int budget = fuel_budget(s.ship(side));
  for (int d = 0; d <= budget; d += 3) {
    for (int sign : {-1, 1}) {
      const float y = from + static_cast<float>(sign * d);
      if (y < 70 || y > s.y_max) continue;
      me.y = y;
      for (int a = -90; a <= 90; ++a) {
        me.angulo = static_cast<float>(a);
        if (trace_shot(trial, side, pixels).outcome == StepOutcome::enemy) return true;
      }
    }
  }
  return false;
}

DuelReport play_game(const GameSetup& setup) {
  DuelReport report;
  auto host = std::make_unique<HeadlessHost>(setup.time_of_day);
  auto platform = std::make_unique<Platform>(*host);
  auto game = std::make_unique<Game>(*platform);
  ComputerSetup officers;
  for (Side side : {Side::left, Side::right})
    officers.level[side_index(side)] = setup.sides[side_index(side)].level;
  officers.start_time_of_day = setup.time_of_day;
  ComputerOfficer officer(*game, officers);
  // The person's generator is seeded apart from the officer's, from the same clock.
  std::optional<ScriptedPlayer> player;
  for (Side side : {Side::left, Side::right}) {
    const Contestant& c = setup.sides[side_index(side)];
    if (c.is_officer()) continue;
    const std::uint64_t seed =
        std::bit_cast<std::uint64_t>(setup.time_of_day) ^ 0x5045'5353'4F41ull;
    player.emplace(*game, side, c.player, seed);
    player->sit_at(*host);
  }
  DuelWatcher watcher(*game, setup, report);
  platform->keyboard.set_source(&officer);
  platform->keyboard.set_observer(&watcher);
  try {
    // The end menu is left to the keyboard, whose script (or person) ends the run there.
    report.ended = run_to_end(*game) == RunEnd::script && game->waiting_in == Reading::end_menu;
  } catch (const Hang&) {
    report.ended = false;
  }
  for (Side side : {Side::left, Side::right}) {
    if (game->s.ship(side).posto > 10) report.winner = side_number(side);
    // The battle a game stopped in counts too.
    if (setup.sides[side_index(side)].is_officer())
      for (const BattleRecord& b : report.battles)
        report.most_officer_shots = std::max(report.most_officer_shots, b.shots[side_index(side)]);
  }
  return report;
}

DuelReport play_duel(int left_level, int right_level, double time_of_day) {
  return play_game({{officer_at(left_level), officer_at(right_level)}, time_of_day, true});
}

}  // namespace vx::test
