// The computer officer: plays one side, or both, by giving the keyboard the keys a player would
// press, so every rule, screen and recording stays what it is with two people. It reads the
// game's state and screen and changes neither.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "computer/aim.h"
#include "computer/person_aim.h"
#include "core/game.h"
#include "platform/keyboard.h"

namespace vx {

struct ComputerSetup {
  std::array<int, 2> level{0, 0};  // by side index: 0 a person, else kLowestLevel .. kHighestLevel
  // In the window the officer's keys come at a person's pace, by waits that read no keys; on
  // the headless host they come at once.
  bool human_pace = false;
  // Two officers at the end menu start a new game (a demonstration that runs on its own).
  bool starts_again = false;
  // The time of day its own generator starts from. Every program gives its own clock here and
  // the officer never asks the game's host, so a recording pins only the game's readings.
  double start_time_of_day = 0;
};

// What a command line asks for: sides 1 (left), 2 (right) or 3 (both), with the level of each
// side (left, right; a side the officer does not play keeps 0). With a person's pace (the
// window) two officers also start again at the end menu.
ComputerSetup computer_setup(int sides, std::array<int, 2> levels, bool human_pace,
                             double start_time_of_day);

// The whole decision of one turn for a side at a level: the ace's search (and where it finds
// no hit, the veteran's aim), or below it a
// person's aim from what the engagement has shown.
FiringPlan plan_turn(const Game& g, Side side, int level, ShadowBattle& shadow,
                     const Engagement& memory, OfficerRandom& rng);

// The keys that steer the side's ship from where it stands to the plan (sideways, height,
// angle, a shield), then fire: one character each, extended keys as their scan-code letter.
std::string steering_keys(const ShipState& ship, Side side, const FiringPlan& plan);

// The officer's name for a side: its own, at most 10 characters.
std::string_view officer_name(Side side);

class ComputerOfficer : public KeySource {
 public:
  // Seeds its own generator from the setup's start clock: the same start gives the same officer.
  ComputerOfficer(const Game& g, ComputerSetup setup);
  Key read(Keyboard& keyboard) override;

 private:
  bool plays(Side side) const { return setup_.level[side_index(side)] > 0; }
  bool no_person() const { return plays(Side::left) && plays(Side::right); }
  Side acting_side() const;
  // Whether the officer answers a read of the seat: its sides', and the creator's when no
  // person is at the keyboard.
  bool answers(Seat seat) const;
  bool owns_read() const;
  Key own_key();
  Key registration_key(Side side);
  Key key_loop_key();
  Key space_attack_key();
  // What a player sees between reads: the end of a shot, a new battle.
  void watch();
  FiringPlan plan(Side side);
  // Whether Escape at this read leads out of the game (elsewhere it would be lost).
  bool escape_counts() const;
  void pause(double seconds);
  void pause_until(double moment);

  const Game& g_;
  ComputerSetup setup_;
  OfficerRandom rng_;
  ShadowBattle shadow_;
  Engagement memory_;
  std::uint64_t shots_seen_ = 0;
  std::array<FiringPlan, 2> planned_{};  // by side index: the plan of the shot being fired

  Reading op_ = Reading::none;  // the operation of the last read
  int reads_in_op_ = 0;         // reads since that operation began reading
  bool escape_pending_ = false;

  std::size_t name_pos_ = 0;  // of the name being typed

  std::uint64_t turn_serial_ = 0;
  std::uint64_t planned_serial_ = ~0ull;
  std::string plan_keys_;  // one character per key; extended keys as their scan-code letter
  std::size_t plan_pos_ = 0;
  double turn_began_ = 0;

  int release_pass_ = -1;
  int pass_ = 0;
  int read_in_pass_ = 0;
  bool released_ = false;
};

}  // namespace vx
