// The game as a whole: its state for the whole run, the images it captures, and the platform it
// draws through. Operations hand control to each other by returning the next Phase.
#pragma once

#include <array>
#include <cstdint>
#include <exception>

#include "core/reading.h"
#include "core/state.h"
#include "platform/platform.h"

namespace vx {

// A hand-over from a rule to one in a higher folder is a phase too (a hit to the score, X to the
// history page), so that the loop in shell/ shows the game's sequence.
enum class Phase { program_start, battle_start, turn_start, score_hit, history, end_menu, quit };

// How the last shot was seen to end, as a player watching the screen saw it: the side, what
// ended it, whether it had bounced off the top or the bottom, and the last point it was drawn
// at (the hit, the burst, or the trail's last dot before it left). Only a player's helper reads
// it; the rules never do.
struct ShotSighting {
  enum class End { none, enemy, stop, crystal, lost };
  Side side = Side::left;
  End end = End::none;
  bool rebounded = false;
  float x = 0, y = 0;
  std::uint64_t count = 0;  // shots seen so far: a new one has ended when it changes
};

struct Game;

// Told of every phase as the game enters it: an online game sends its digest at a turn's start.
class PhaseObserver {
 public:
  virtual ~PhaseObserver() = default;
  virtual void entering(Game& g, Phase phase) = 0;
};

struct Game {
  explicit Game(Platform& platform) : p(platform) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Platform& p;
  BattleState s;
  std::array<Star, kStarCount> stars{};
  std::array<StarCacheEntry, kStarCount> star_cache{};
  Image strip_image;
  std::array<Image, 2> attacker_image;  // by side index
  Image restart_backing;
  int trail_colour = 0;  // carried from shot to shot, by both sides
  ShotSighting last_shot;

  // The operation now reading keys, for tools that stop a game mid-way and for key sources.
  Reading waiting_in = Reading::none;
  // Null (the default): nobody watches the phases.
  PhaseObserver* phase_observer = nullptr;
};

// While alive, names the operation that reads keys; restores the previous one when it ends.
// A run stopped by an exception (the end of a key script) keeps the reading, so that whoever
// catches it sees where the game was waiting.
class ReadingKeys {
 public:
  ReadingKeys(Game& g, Reading reading)
      : g_(g), previous_(g.waiting_in), exceptions_(std::uncaught_exceptions()) {
    g.waiting_in = reading;
  }
  ~ReadingKeys() {
    if (std::uncaught_exceptions() == exceptions_) g_.waiting_in = previous_;
  }
  ReadingKeys(const ReadingKeys&) = delete;
  ReadingKeys& operator=(const ReadingKeys&) = delete;

 private:
  Game& g_;
  Reading previous_;
  int exceptions_;
};

}  // namespace vx
