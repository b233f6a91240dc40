#include "duel.h"

#include <memory>
#include <optional>

#include "battle/shot_path.h"
#include "script/run.h"

namespace vx::test {
namespace {

struct Hang {};
constexpr std::uint64_t kMostReads = 3'000'000;

class DuelWatcher : public KeyObserver {
 public:
  DuelWatcher(const Game& g, const ComputerSetup& setup, DuelReport& report)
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
    if (previous == Reading::space_attack && op == Reading::score_hit) ++r_.bomb_hits;
    if (op == Reading::space_attack) ++r_.attacks;
    const Side side = side_of(g_.s.turn).value_or(Side::left);
    if (op == Reading::turn_dispatch) {
      ++r_.turns;
      searched_ = false;
      clear_ = false;
    }
    // The ace's first shot of each engagement.
    if (op == Reading::key_loop && !searched_ && setup_.level[side_index(side)] == kAce &&
        g_.s.ship(side).tiros == 0) {
      searched_ = true;
      clear_ = clear_line_exists(g_.s, side, g_.p.screen.pixels());
      if (clear_) ++r_.clear_line_turns;
    }
    if (op == Reading::fire_shot) {
      // fire_shot reads before it aims: the screen and the state are those the shot will meet.
      predicted_ = trace_shot(g_.s, side, g_.p.screen.pixels()).outcome;
      pending_ = true;
      ++r_.shots;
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

  const Game& g_;
  ComputerSetup setup_;
  DuelReport& r_;
  std::uint64_t reads_ = 0;
  Reading op_ = Reading::none;
  bool pending_ = false;
  StepOutcome predicted_ = StepOutcome::lost;
  bool searched_ = false;
  bool clear_ = false;
};

}  // namespace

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

DuelReport play_duel(int left_level, int right_level, double time_of_day) {
  DuelReport report;
  auto host = std::make_unique<HeadlessHost>(time_of_day);
  auto platform = std::make_unique<Platform>(*host);
  auto game = std::make_unique<Game>(*platform);
  ComputerSetup setup;
  setup.level = {left_level, right_level};
  setup.start_time_of_day = time_of_day;
  ComputerOfficer officer(*game, setup);
  DuelWatcher watcher(*game, setup, report);
  platform->keyboard.set_source(&officer);
  platform->keyboard.set_observer(&watcher);
  try {
    // Two officers leave the end menu to the keyboard, whose empty script ends the run there.
    report.ended = run_to_end(*game) == RunEnd::script && game->waiting_in == Reading::end_menu;
  } catch (const Hang&) {
    report.ended = false;
  }
  for (Side side : {Side::left, Side::right})
    if (game->s.ship(side).posto > 10) report.winner = static_cast<int>(side);
  return report;
}

}  // namespace vx::test
