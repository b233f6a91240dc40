// People at the keyboard of one side, for measuring the computer officer against: each answers
// every read a person answers (the title, its own name, its side's turns, the space bar, the
// restart question) through the headless host's script feed, so the officer, which passes the
// reads it does not own to the keyboard, meets them as it would meet a person. They end the run
// at the end menu. They are the tests' models, not opponents for players: they may trace shots.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "computer/aim.h"
#include "core/game.h"
#include "host/headless/headless_host.h"

namespace vx::test {

enum class PlayerKind {
  beginner,  // aims straight at the enemy with a few degrees of error, barely moves
  rebound,   // tries the straight and the once-mirrored lines, corrects from its misses
  strong,    // traces every angle within reach of its height, with an error that shrinks
  statue,    // never moves, never turns, never shields, fires level every turn
};
inline constexpr std::array kPlayerKinds = {PlayerKind::beginner, PlayerKind::rebound,
                                            PlayerKind::strong, PlayerKind::statue};

// How each kind plays: one row per kind, so the figures can be retuned in one place.
struct PlayerTraits {
  PlayerKind kind;
  std::string_view label;  // in the tests' tables
  std::string_view name;   // typed at registration, at most 10 characters
  bool still;              // fires level from where it stands, and nothing else
  int lines;               // 1 the straight line only; 3 with the top and bottom rebounds
  int margin;              // rows either side of a line that must look clear as well
  int search_steps;        // heights it traces every angle at; 0 it traces nothing
  double first_error;      // degrees: a misjudgement of the target held for the engagement
  double shot_error;       // degrees: fresh on every shot
  bool error_shrinks;      // shot_error ÷ (1 + shots of the engagement)
  double gain;             // of an observed miss, the share corrected on the next shot; 0 none
  int wander_steps;        // how far it moves to open a line that looks or proved blocked
  int drift_steps;         // a small random move each turn, whatever it sees
  float shield_range;      // a shield once the enemy's shots end this near; 0 never
  double bomb_error;       // passes of error in dropping the bomb; below 0 it lets the attack pass
};

inline constexpr PlayerTraits kPlayerTraits[] = {
    {.kind = PlayerKind::beginner,
     .label = "beginner",
     .name = "NOVATO",
     .still = false,
     .lines = 1,
     .margin = 0,
     .search_steps = 0,
     .first_error = 0,
     .shot_error = 1.25,
     .error_shrinks = false,
     .gain = 0,
     .wander_steps = 0,
     .drift_steps = 3,
     .shield_range = 20,
     .bomb_error = 4},
    {.kind = PlayerKind::rebound,
     .label = "rebound",
     .name = "REBOTE",
     .still = false,
     .lines = 3,
     .margin = 4,
     .search_steps = 0,
     .first_error = 0.7,
     .shot_error = 0.7,
     .error_shrinks = true,
     .gain = 0.9,
     .wander_steps = 80,
     .drift_steps = 0,
     .shield_range = 50,
     .bomb_error = 2},
    {.kind = PlayerKind::strong,
     .label = "strong",
     .name = "FORTE",
     .still = false,
     .lines = 3,
     .margin = 4,
     .search_steps = 40,
     .first_error = 0.7,
     .shot_error = 0.7,
     .error_shrinks = true,
     .gain = 0.9,
     .wander_steps = 80,
     .drift_steps = 0,
     .shield_range = 50,
     .bomb_error = 2},
    {.kind = PlayerKind::statue,
     .label = "statue",
     .name = "ESTATUA",
     .still = true,
     .lines = 0,
     .margin = 0,
     .search_steps = 0,
     .first_error = 0,
     .shot_error = 0,
     .error_shrinks = false,
     .gain = 0,
     .wander_steps = 0,
     .drift_steps = 0,
     .shield_range = 0,
     .bomb_error = -1},
};

const PlayerTraits& traits_of(PlayerKind kind);

class ScriptedPlayer {
 public:
  // Plays the side of the game on the host, with its own generator from the seed.
  ScriptedPlayer(const Game& g, Side side, PlayerKind kind, std::uint64_t seed);
  // Answers the host's reads from now on: the feed asks for one key at a time.
  void sit_at(HeadlessHost& host);

 private:
  // One shot seen to its end: along which line it was aimed, how far off the target it flew
  // (degrees, as seen from the ship), or that it stopped on the way.
  struct Seen {
    int line;
    float offset;  // the angle fired, from the line's angle at the time
    float miss;
    bool blocked;
  };

  // Where to fire from: the height, the angle, and the line it follows.
  struct Aim {
    bool found = false;
    float y = 0;
    float angulo = 0;
    int line = 0;
  };

  bool answer(HeadlessHost& host);
  Key next_key();
  Key turn_key();
  Key space_attack_key();
  void plan_turn();
  void watch_shot();
  void begin_engagement();
  Aim traced_aim() const;  // the nearest height with a traced hit, if any
  Aim aim_by_eye();        // the most open line it sees, corrected from its misses
  int blocking_pixels(int line, float y) const;
  float corrected_angle(int line, float y);
  bool wants_shield(float y) const;

  const Game& g_;
  Side side_;
  const PlayerTraits& t_;
  OfficerRandom rng_;

  std::uint64_t last_poll_ = ~0ull;
  Reading op_ = Reading::none;
  int reads_in_op_ = 0;
  std::size_t name_pos_ = 0;
  std::string plan_;  // one character per key; extended keys as their scan-code letter
  std::size_t plan_pos_ = 0;
  int bomb_read_ = -1;

  // What it remembers of the engagement.
  double misjudged_ = 0;
  bool shielded_ = false;
  int aimed_line_ = 0;
  std::vector<Seen> seen_;
};

}  // namespace vx::test
