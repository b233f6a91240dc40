#include "computer/officer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "battle/battle.h"

namespace vx {
namespace {

constexpr std::string_view kNames[] = {"ANDROIDE", "AUTOMATO"};

// Pauses at a person's pace, in seconds.
constexpr double kTitlePause = 1.5;
constexpr double kFirstLetterPause = 0.6;
constexpr double kLetterPause = 0.15;
constexpr double kThinkPause = 0.3;
constexpr double kSteeringTime = 0.5;  // all the moves and turns of one turn
constexpr double kMostPerStep = 0.03;
constexpr double kBeforeFiring = 0.4;
constexpr double kSpaceBarPause = 1.5;
constexpr double kAlarmPause = 0.8;
constexpr double kEndMenuPause = 3.0;

// Extended keys in the plan are held as their scan-code letter.
Key extended(char scan) {
  return Key{'\0', scan};
}

bool is_extended(char c) {
  return c == kUpArrow || c == kDownArrow || c == kRightArrow || c == kLeftArrow;
}

std::uint64_t seed_from(double clock) {
  return std::bit_cast<std::uint64_t>(clock) ^ 0x5645'4C49'584F'52ull;
}

}  // namespace

std::string steering_keys(const ShipState& ship, Side side, const FiringPlan& plan) {
  std::string keys;
  const int dx = static_cast<int>(plan.x - ship.x);
  keys.append(static_cast<std::size_t>(std::abs(dx)), dx < 0 ? ',' : '.');
  const int dy = static_cast<int>(plan.y - ship.y);
  keys.append(static_cast<std::size_t>(std::abs(dy)), dy < 0 ? kUpArrow : kDownArrow);
  const int turn = static_cast<int>(plan.angulo - ship.angulo);
  const bool right_raises = right_arrow_turn(side) > 0;
  const char raise_angulo = right_raises ? kRightArrow : kLeftArrow;
  const char lower_angulo = right_raises ? kLeftArrow : kRightArrow;
  keys.append(static_cast<std::size_t>(std::abs(turn)), turn > 0 ? raise_angulo : lower_angulo);
  if (plan.shield) keys += 'e';
  keys += kEnter;
  return keys;
}

ComputerSetup computer_setup(int sides, std::array<int, 2> levels, bool human_pace,
                             double start_time_of_day) {
  ComputerSetup setup;
  setup.level[0] = (sides & 1) ? levels[0] : 0;
  setup.level[1] = (sides & 2) ? levels[1] : 0;
  setup.human_pace = human_pace;
  setup.starts_again = human_pace;
  setup.start_time_of_day = start_time_of_day;
  return setup;
}

std::string_view officer_name(Side side) {
  return kNames[side_index(side)];
}

ComputerOfficer::ComputerOfficer(const Game& g, ComputerSetup setup)
    : g_(g), setup_(setup), rng_(seed_from(setup.start_time_of_day)) {}

Side ComputerOfficer::acting_side() const {
  return side_of(g_.s.turn).value_or(Side::left);
}

bool ComputerOfficer::answers(Seat seat) const {
  const std::optional<Side> side = side_of(seat);
  return side ? plays(*side) : no_person();
}

bool ComputerOfficer::owns_read() const {
  switch (op_) {
    case Reading::none:
      return false;
    case Reading::title_screen:
    case Reading::register_left:
    case Reading::register_right:
    case Reading::battle_start:
    case Reading::turn_dispatch:
    case Reading::key_loop:
    case Reading::fire_shot:
    case Reading::raise_shield:
    case Reading::space_attack:
      return answers(owner(op_, g_.s));
    case Reading::score_hit:
    case Reading::lose_promotion:
    case Reading::end_of_game:
    case Reading::ask_restart:
      // The waits for the space bar and the restart question stay with the person at the
      // keyboard, whichever side's they are, while there is one.
      return no_person();
    case Reading::end_menu:
      return answers(owner(op_, g_.s)) && setup_.starts_again;
  }
  return false;
}

void ComputerOfficer::watch() {
  if (g_.waiting_in == Reading::battle_start && op_ != Reading::battle_start) memory_.forget();
  const ShotSighting& seen = g_.last_shot;
  if (seen.count == shots_seen_) return;
  shots_seen_ = seen.count;
  SeenShot shot = last_shot_seen(g_);
  if (plays(seen.side)) {
    shot.line = planned_[side_index(seen.side)].line;
    shot.aim_dy = planned_[side_index(seen.side)].aim_dy;
  }
  memory_.saw(shot);
}

FiringPlan plan_turn(const Game& g, Side side, int level, ShadowBattle& shadow,
                     const Engagement& memory, OfficerRandom& rng) {
  if (level < kAce) return plan_person_turn(g, side, level, memory, rng);
  const FiringPlan ace = plan_ace_turn(g, side, shadow);
  if (ace.hits) return ace;
  // No traced hit from any height the tank reaches here: the same shot again would end as the
  // last one did, so the ace plays as the veteran would from what its shots have shown,
  // correcting and moving sideways or farther to open a line.
  return plan_person_turn(g, side, kVeteran, memory, rng);
}

FiringPlan ComputerOfficer::plan(Side side) {
  const FiringPlan plan =
      plan_turn(g_, side, setup_.level[side_index(side)], shadow_, memory_, rng_);
  planned_[side_index(side)] = plan;
  if (plan.shield) memory_.shielded(side, {plan.x, plan.y});
  return plan;
}

Key ComputerOfficer::read(Keyboard& keyboard) {
  watch();
  const Reading op = g_.waiting_in;
  if (op != op_) {
    op_ = op;
    reads_in_op_ = 0;
    if (op == Reading::register_left || op == Reading::register_right) name_pos_ = 0;
    if (op == Reading::turn_dispatch) ++turn_serial_;
    if (op == Reading::space_attack) {
      release_pass_ = -1;
      pass_ = 0;
      read_in_pass_ = 0;
      released_ = false;
    }
  } else {
    ++reads_in_op_;
  }

  if (escape_pending_ && escape_counts()) {
    escape_pending_ = false;
    return Key(1, kEscape);
  }
  if (!owns_read()) return keyboard.read_player();
  if (setup_.human_pace) {
    // Only Escape (and the window's own controls, which the host keeps) pass from a person; it
    // waits for the next read at which Escape means something.
    Key person = keyboard.read_player();
    if (person.size() == 1 && person[0] == kEscape) escape_pending_ = true;
  }
  Key key = own_key();
  if (!setup_.human_pace && key.empty()) {
    // An empty read costs the same moment as when a person presses nothing.
    g_.p.host.idle();
  }
  return key;
}

bool ComputerOfficer::escape_counts() const {
  switch (op_) {
    case Reading::key_loop:
    case Reading::lose_promotion:
    case Reading::end_of_game:
    case Reading::end_menu:
    case Reading::ask_restart:
      return true;
    case Reading::score_hit:
      return reads_in_op_ > 0;  // the first read only flushes spaces
    case Reading::space_attack:
      // In the attack's flight, the reads before and after the one for the space bar.
      return reads_in_op_ > 1 && read_in_pass_ != 1;
    case Reading::none:
    case Reading::title_screen:
    case Reading::register_left:
    case Reading::register_right:
    case Reading::battle_start:
    case Reading::turn_dispatch:
    case Reading::fire_shot:
    case Reading::raise_shield:
      return false;
  }
  return false;
}

void ComputerOfficer::pause(double seconds) {
  if (setup_.human_pace) g_.p.host.wait_until(g_.p.host.now() + seconds);
}

void ComputerOfficer::pause_until(double moment) {
  if (setup_.human_pace) g_.p.host.wait_until(moment);
}

Key ComputerOfficer::own_key() {
  switch (op_) {
    case Reading::title_screen:
      pause(kTitlePause);
      return " ";
    case Reading::register_left:
      return registration_key(Side::left);
    case Reading::register_right:
      return registration_key(Side::right);
    case Reading::key_loop:
      return key_loop_key();
    case Reading::space_attack:
      return space_attack_key();
    case Reading::score_hit:
      // The first read only ends the flush of waiting spaces.
      if (reads_in_op_ == 0) return {};
      if (reads_in_op_ == 1) pause(kSpaceBarPause);
      return " ";
    case Reading::lose_promotion:
    case Reading::end_of_game:
      pause(kSpaceBarPause);
      return " ";
    case Reading::ask_restart:
      return "N";
    case Reading::end_menu:
      pause(kEndMenuPause);
      return "R";
    case Reading::none:
    case Reading::battle_start:
    case Reading::turn_dispatch:
    case Reading::fire_shot:
    case Reading::raise_shield:
      return {};  // nothing pressed
  }
  return {};
}

Key ComputerOfficer::registration_key(Side side) {
  const std::string_view name = officer_name(side);
  pause(name_pos_ == 0 ? kFirstLetterPause : kLetterPause);
  if (name_pos_ < name.size()) return Key(1, name[name_pos_++]);
  name_pos_ = 0;
  return Key(1, kEnter);
}

Key ComputerOfficer::key_loop_key() {
  const Side side = acting_side();
  if (planned_serial_ != turn_serial_ || plan_pos_ >= plan_keys_.size()) {
    turn_began_ = g_.p.host.now();
    plan_keys_ = steering_keys(g_.s.ship(side), side, plan(side));
    plan_pos_ = 0;
    planned_serial_ = turn_serial_;
    pause_until(turn_began_ + kThinkPause);
  }
  const char c = plan_keys_[plan_pos_++];
  if (c == kEnter) {
    pause(kBeforeFiring);
  } else {
    const double steps = static_cast<double>(plan_keys_.size());
    pause(std::min(kMostPerStep, kSteeringTime / steps));
  }
  return is_extended(c) ? extended(c) : Key(1, c);
}

Key ComputerOfficer::space_attack_key() {
  const Side side = acting_side();
  if (reads_in_op_ == 0) {
    // The alarm: the officer is ready after a moment.
    release_pass_ = plan_bomb_release(g_, side, setup_.level[side_index(side)], rng_);
    pause(kAlarmPause);
    return " ";
  }
  if (reads_in_op_ == 1) return {};  // ends the dropping of waiting keys
  // Each pass of the flight reads for Escape, then for the space bar, then (with the bomb
  // falling) for Escape again.
  Key key;
  if (read_in_pass_ == 1) {
    if (!released_ && pass_ == release_pass_) {
      released_ = true;
      key = " ";
    }
    read_in_pass_ = released_ ? 2 : 0;
    if (!released_) ++pass_;
    return key;
  }
  if (read_in_pass_ == 2) {
    read_in_pass_ = 0;
    ++pass_;
  } else {
    read_in_pass_ = 1;
  }
  return key;
}

}  // namespace vx
